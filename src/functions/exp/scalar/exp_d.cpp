// Double-precision exponential: the exported functors, over the inline bodies of exp_d_body.hpp
// (the method is described there).
#include "functions/exp/scalar/exp_scalar.hpp"
#include "functions/exp/scalar/exp_d_body.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int exp_d_ep_gen(const double* in, double* out) { return impl::per_isa<&impl::exp_d_ep_gen_body>(in, out); }
int exp_d_la_gen(const double* in, double* out) { return impl::per_isa<&impl::exp_d_la_gen_body>(in, out); }
int exp_d_la_nolut(const double* in, double* out) { return impl::per_isa<&impl::exp_d_la_nolut_body>(in, out); }
int exp_d_ha_gen(const double* in, double* out) { return impl::per_isa<&impl::exp_d_ha_gen_body>(in, out); }

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
