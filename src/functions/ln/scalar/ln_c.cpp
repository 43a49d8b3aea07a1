// Complex single-precision logarithm: the exported functors, over the inline bodies of ln_c_body.hpp
// (the method is described there).
#include "functions/ln/scalar/ln_scalar.hpp"
#include "functions/ln/scalar/ln_c_body.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int ln_c_ep_gen(const std::complex<float>* a, std::complex<float>* r) { return impl::per_isa<&impl::ln_c_ep_gen_body>(a, r); }
int ln_c_la_gen(const std::complex<float>* a, std::complex<float>* r) { return impl::per_isa<&impl::ln_c_la_gen_body>(a, r); }
int ln_c_ha_gen(const std::complex<float>* a, std::complex<float>* r) { return impl::per_isa<&impl::ln_c_ha_gen_body>(a, r); }

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
