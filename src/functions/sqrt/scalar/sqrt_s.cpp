// Single-precision square root: the exported functors, over the inline bodies of sqrt_real_body.hpp
// (the method is described there).
#include "functions/sqrt/scalar/sqrt_scalar.hpp"
#include "functions/sqrt/scalar/sqrt_real_body.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int sqrt_s_ep_gen(const float* a, float* y) noexcept { return impl::sqrt_s_ep_gen_body(a, y); }
int sqrt_s_la_gen(const float* a, float* y) noexcept { return impl::sqrt_s_la_gen_body(a, y); }
int sqrt_s_ha_gen(const float* a, float* y) noexcept { return impl::sqrt_s_ha_gen_body(a, y); }

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
