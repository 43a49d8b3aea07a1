// Single-precision cosinee: the exported functors, over the inline bodies of
// cos_s_body.hpp (the method is described there).
#include "functions/cos/scalar/cos_s_body.hpp"
#include "functions/cos/scalar/cos_scalar.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int cos_s_ep_gen(const float* in, float* out) { return impl::per_isa<&impl::cos_s_ep_gen_body>(in, out); }
int cos_s_ep_nofp64(const float* in, float* out) { return impl::per_isa<&impl::cos_s_ep_nofp64_body>(in, out); }
int cos_s_la_gen(const float* in, float* out) { return impl::per_isa<&impl::cos_s_la_gen_body>(in, out); }
int cos_s_la_nofp64(const float* in, float* out) { return impl::per_isa<&impl::cos_s_la_nofp64_body>(in, out); }
int cos_s_ha_fp64only(const float* in, float* out) { return impl::per_isa<&impl::cos_s_ha_fp64only_body>(in, out); }

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
