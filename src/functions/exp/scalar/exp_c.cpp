// Complex single-precision exponential: the exported functors, over the inline bodies of exp_c_body.hpp
// (the method is described there).
#include "functions/exp/scalar/exp_scalar.hpp"
#include "functions/exp/scalar/exp_c_body.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int exp_c_ep_gen(const std::complex<float>* a, std::complex<float>* y) { return impl::per_isa<&impl::exp_c_ep_gen_body>(a, y); }
int exp_c_la_gen(const std::complex<float>* a, std::complex<float>* y) { return impl::per_isa<&impl::exp_c_la_gen_body>(a, y); }
int exp_c_ha_gen(const std::complex<float>* a, std::complex<float>* y) { return impl::per_isa<&impl::exp_c_ha_gen_body>(a, y); }

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
