// Complex double-precision logarithm, ep and la: the exported functors, over the inline bodies of ln_z_body.hpp
// (the method is described there).
#include "functions/ln/scalar/ln_scalar.hpp"
#include "functions/ln/scalar/ln_z_body.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int ln_z_ep_gen(const std::complex<double>* a, std::complex<double>* r) { return impl::per_isa<&impl::ln_z_ep_gen_body>(a, r); }
int ln_z_la_gen(const std::complex<double>* a, std::complex<double>* r) { return impl::per_isa<&impl::ln_z_la_gen_body>(a, r); }

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
