// Complex float square root: the exported functors, over the inline bodies of sqrt_c_body.hpp
// (the method is described there).
#include "functions/sqrt/scalar/sqrt_scalar.hpp"
#include "functions/sqrt/scalar/sqrt_c_body.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int sqrt_c_ep_gen(const std::complex<float>* a, std::complex<float>* y) noexcept { return impl::sqrt_c_ep_gen_body(a, y); }
int sqrt_c_la_gen(const std::complex<float>* a, std::complex<float>* y) noexcept { return impl::sqrt_c_la_gen_body(a, y); }
int sqrt_c_ha_gen(const std::complex<float>* a, std::complex<float>* y) noexcept { return impl::sqrt_c_ha_gen_body(a, y); }

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
