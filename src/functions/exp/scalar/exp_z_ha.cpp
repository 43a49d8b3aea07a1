// Complex double-precision exponential, ha: the exported functors, over the inline bodies of exp_z_ha_body.hpp
// (the method is described there).
#include "functions/exp/scalar/exp_scalar.hpp"
#include "functions/exp/scalar/exp_z_ha_body.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int exp_z_ha_nolut(const std::complex<double>* a, std::complex<double>* y) { return impl::per_isa<&impl::exp_z_ha_nolut_body>(a, y); }

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
