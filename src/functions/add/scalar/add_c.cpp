// Complex single-precision addition: the exported functors, over the inline bodies of add_bodies.hpp
// (the method is described there).
#include "functions/add/scalar/add_bodies.hpp"
#include "functions/add/scalar/add_scalar.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int add_c_ep_gen(const std::complex<float>* a, const std::complex<float>* b, std::complex<float>* y) { return impl::add_c_ep_gen_body(a, b, y); }
int add_c_la_gen(const std::complex<float>* a, const std::complex<float>* b, std::complex<float>* y) { return impl::add_c_la_gen_body(a, b, y); }
int add_c_ha_gen(const std::complex<float>* a, const std::complex<float>* b, std::complex<float>* y) { return impl::add_c_ha_gen_body(a, b, y); }

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
