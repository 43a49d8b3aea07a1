// Half-precision exponential: the exported functors, over the inline bodies of exp_h_body.hpp
// (the method is described there).
#include "functions/exp/scalar/exp_scalar.hpp"
#include "functions/exp/scalar/exp_h_body.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int exp_h_ep_gen(const sycl::half* in, sycl::half* out) { return impl::per_isa<&impl::exp_h_ep_gen_body>(in, out); }
int exp_h_la_gen(const sycl::half* in, sycl::half* out) { return impl::per_isa<&impl::exp_h_la_gen_body>(in, out); }
int exp_h_ha_gen(const sycl::half* in, sycl::half* out) { return impl::per_isa<&impl::exp_h_ha_gen_body>(in, out); }

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
