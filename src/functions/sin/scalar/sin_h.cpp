// Half-precision sine: the exported functors, over the inline bodies of
// sin_h_body.hpp (the method is described there).
#include "functions/sin/scalar/sin_h_body.hpp"
#include "functions/sin/scalar/sin_scalar.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int sin_h_ep_gen(const sycl::half* in, sycl::half* out) { return impl::per_isa<&impl::sin_h_ep_gen_body>(in, out); }
int sin_h_la_gen(const sycl::half* in, sycl::half* out) { return impl::per_isa<&impl::sin_h_la_gen_body>(in, out); }
int sin_h_ha_gen(const sycl::half* in, sycl::half* out) { return impl::per_isa<&impl::sin_h_ha_gen_body>(in, out); }

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
