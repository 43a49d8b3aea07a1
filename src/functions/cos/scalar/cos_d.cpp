// Double-precision cosinee: the exported functors, over the inline bodies of
// cos_d_body.hpp (the methods are described there).
#include "functions/cos/scalar/cos_d_body.hpp"
#include "functions/cos/scalar/cos_scalar.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int cos_d_ep_gen(const double* in, double* out) { return impl::per_isa<&impl::cos_d_ep_gen_body>(in, out); }
int cos_d_la_gen(const double* in, double* out) { return impl::per_isa<&impl::cos_d_la_gen_body>(in, out); }
int cos_d_ha_gen(const double* in, double* out) { return impl::per_isa<&impl::cos_d_ha_gen_body>(in, out); }

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
