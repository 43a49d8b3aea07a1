// Half-precision addition: the exported functors, over the inline bodies of add_bodies.hpp
// (the method is described there).
#include "functions/add/scalar/add_bodies.hpp"
#include "functions/add/scalar/add_scalar.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int add_h_ep_gen_fp32cast(const sycl::half* a, const sycl::half* b, sycl::half* y) { return impl::add_h_ep_gen_fp32cast_body(a, b, y); }
int add_h_la_gen_fp32cast(const sycl::half* a, const sycl::half* b, sycl::half* y) { return impl::add_h_la_gen_fp32cast_body(a, b, y); }
int add_h_ha_gen_fp32cast(const sycl::half* a, const sycl::half* b, sycl::half* y) { return impl::add_h_ha_gen_fp32cast_body(a, b, y); }

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
