// Complex double square root: the exported functors, over the inline bodies of sqrt_z_body.hpp
// (the method is described there).
#include "functions/sqrt/scalar/sqrt_scalar.hpp"
#include "functions/sqrt/scalar/sqrt_z_body.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int sqrt_z_ep_gen(const std::complex<double>* a, std::complex<double>* y) noexcept { return impl::sqrt_z_ep_gen_body(a, y); }
int sqrt_z_la_gen(const std::complex<double>* a, std::complex<double>* y) noexcept { return impl::sqrt_z_la_gen_body(a, y); }
int sqrt_z_ha_gen(const std::complex<double>* a, std::complex<double>* y) noexcept { return impl::sqrt_z_ha_gen_body(a, y); }

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
