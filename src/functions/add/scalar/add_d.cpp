// Double-precision addition: the exported functors, over the inline bodies of add_bodies.hpp
// (the method is described there).
#include "functions/add/scalar/add_bodies.hpp"
#include "functions/add/scalar/add_scalar.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int add_d_ep_gen(const double* a, const double* b, double* y) { return impl::add_d_ep_gen_body(a, b, y); }
int add_d_la_gen(const double* a, const double* b, double* y) { return impl::add_d_la_gen_body(a, b, y); }
int add_d_ha_gen(const double* a, const double* b, double* y) { return impl::add_d_ha_gen_body(a, b, y); }

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
