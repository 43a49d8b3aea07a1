// Complex double-precision logarithm, ha: the exported functors, over the inline bodies of ln_z_ha_body.hpp
// (the method is described there).
#include "functions/ln/scalar/ln_scalar.hpp"
#include "functions/ln/scalar/ln_z_ha_body.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int ln_z_ha_nolut(const std::complex<double>* a, std::complex<double>* res) { return impl::per_isa<&impl::ln_z_ha_nolut_body>(a, res); }

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
