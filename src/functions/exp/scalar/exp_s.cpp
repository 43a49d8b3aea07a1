// Single-precision exponential: the exported functors, over the inline bodies of exp_s_body.hpp
// (the method is described there).
#include "functions/exp/scalar/exp_scalar.hpp"
#include "functions/exp/scalar/exp_s_body.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int exp_s_ep_gen(const float* in, float* out) { return impl::per_isa<&impl::exp_s_ep_gen_body>(in, out); }
int exp_s_la_gen(const float* in, float* out) { return impl::per_isa<&impl::exp_s_la_gen_body>(in, out); }
int exp_s_ha_gen(const float* in, float* out) { return impl::per_isa<&impl::exp_s_ha_gen_body>(in, out); }

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
