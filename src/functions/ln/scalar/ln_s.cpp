// Single-precision logarithm: the exported functors, over the inline bodies of ln_s_body.hpp
// (the method is described there).
#include "functions/ln/scalar/ln_scalar.hpp"
#include "functions/ln/scalar/ln_s_body.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int ln_s_ep_gen(const float* a, float* r) { return impl::per_isa<&impl::ln_s_ep_gen_body>(a, r); }
int ln_s_la_gen(const float* a, float* r) { return impl::per_isa<&impl::ln_s_la_gen_body>(a, r); }
int ln_s_ha_gen(const float* a, float* r) { return impl::per_isa<&impl::ln_s_ha_gen_body>(a, r); }
int ln_s_ep_nofp64(const float* a, float* r) { return impl::per_isa<&impl::ln_s_ep_nofp64_body>(a, r); }
int ln_s_la_nofp64(const float* a, float* r) { return impl::per_isa<&impl::ln_s_la_nofp64_body>(a, r); }
int ln_s_ha_nofp64(const float* a, float* r) { return impl::per_isa<&impl::ln_s_ha_nofp64_body>(a, r); }

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
