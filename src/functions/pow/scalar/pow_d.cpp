// Double-precision power: the exported functors, over the inline bodies of
// pow_d_body.hpp (the methods are described there).
#include "functions/pow/scalar/pow_d_body.hpp"
#include "functions/pow/scalar/pow_scalar.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int pow_d_ep_gen(const double* a, const double* b, double* y) { return impl::per_isa<&impl::pow_d_ep_gen_body>(a, b, y); }
int pow_d_ep_nolut(const double* a, const double* b, double* y) {
  return impl::per_isa<&impl::pow_d_ep_nolut_body>(a, b, y);
}
int pow_d_la_gen(const double* a, const double* b, double* y) { return impl::per_isa<&impl::pow_d_la_gen_body>(a, b, y); }
int pow_d_la_nolut(const double* a, const double* b, double* y) {
  return impl::per_isa<&impl::pow_d_la_nolut_body>(a, b, y);
}
int pow_d_ha_gen(const double* a, const double* b, double* y) { return impl::per_isa<&impl::pow_d_ha_gen_body>(a, b, y); }
int pow_d_ha_nolut(const double* a, const double* b, double* y) {
  return impl::per_isa<&impl::pow_d_ha_nolut_body>(a, b, y);
}

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
