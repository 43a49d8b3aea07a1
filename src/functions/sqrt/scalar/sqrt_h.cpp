// Half-precision square root: the exported functors, over the inline bodies of sqrt_real_body.hpp
// (the method is described there).
#include "functions/sqrt/scalar/sqrt_scalar.hpp"
#include "functions/sqrt/scalar/sqrt_real_body.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int sqrt_h_ep_gen_fp32cast(const sycl::half* a, sycl::half* y) noexcept { return impl::sqrt_h_ep_gen_fp32cast_body(a, y); }
int sqrt_h_la_gen_fp32cast(const sycl::half* a, sycl::half* y) noexcept { return impl::sqrt_h_la_gen_fp32cast_body(a, y); }
int sqrt_h_ha_gen_fp32cast(const sycl::half* a, sycl::half* y) noexcept { return impl::sqrt_h_ha_gen_fp32cast_body(a, y); }

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
