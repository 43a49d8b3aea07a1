// Double-precision logarithm: the exported functors, over the inline bodies of ln_d_body.hpp
// (the method is described there).
#include "functions/ln/scalar/ln_scalar.hpp"
#include "functions/ln/scalar/ln_d_body.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int ln_d_ep_gen(const double* a, double* r) { return impl::per_isa<&impl::ln_d_ep_gen_body>(a, r); }
int ln_d_la_gen(const double* a, double* r) { return impl::per_isa<&impl::ln_d_la_gen_body>(a, r); }
int ln_d_ha_gen(const double* a, double* r) { return impl::per_isa<&impl::ln_d_ha_gen_body>(a, r); }
int ln_d_ep_nolut(const double* a, double* r) { return impl::per_isa<&impl::ln_d_ep_nolut_body>(a, r); }
int ln_d_la_nolut(const double* a, double* r) { return impl::per_isa<&impl::ln_d_la_nolut_body>(a, r); }

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
