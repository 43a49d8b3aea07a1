// Single-precision power: the exported functors, over the inline bodies of
// pow_s_body.hpp (the methods are described there).
#include "functions/pow/scalar/pow_s_body.hpp"
#include "functions/pow/scalar/pow_scalar.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int pow_s_ep_gen(const float* a, const float* b, float* y) { return impl::per_isa<&impl::pow_s_ep_gen_body>(a, b, y); }
int pow_s_la_gen(const float* a, const float* b, float* y) { return impl::per_isa<&impl::pow_s_la_gen_body>(a, b, y); }
int pow_s_la_nolut(const float* a, const float* b, float* y) {
  return impl::per_isa<&impl::pow_s_la_nolut_body>(a, b, y);
}
int pow_s_ha_fp64only(const float* a, const float* b, float* y) {
  return impl::per_isa<&impl::pow_s_ha_fp64only_body>(a, b, y);
}
int pow_s_ha_nolut(const float* a, const float* b, float* y) {
  return impl::per_isa<&impl::pow_s_ha_nolut_body>(a, b, y);
}

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
