// Half-precision power: the exported functors, over the inline bodies of
// pow_s_body.hpp (computed through the float ep method, described there).
#include "functions/pow/scalar/pow_s_body.hpp"
#include "functions/pow/scalar/pow_scalar.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int pow_h_ep_gen_fp32cast(const sycl::half* a, const sycl::half* b, sycl::half* y) {
  return impl::per_isa<&impl::pow_h_ep_gen_fp32cast_body>(a, b, y);
}
int pow_h_la_gen_fp32cast(const sycl::half* a, const sycl::half* b, sycl::half* y) {
  return impl::per_isa<&impl::pow_h_la_gen_fp32cast_body>(a, b, y);
}
int pow_h_ha_gen_fp32cast(const sycl::half* a, const sycl::half* b, sycl::half* y) {
  return impl::per_isa<&impl::pow_h_ha_gen_fp32cast_body>(a, b, y);
}

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
