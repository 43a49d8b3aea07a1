// Single-precision addition: the exported functors, over the inline bodies of add_bodies.hpp
// (the method is described there).
#include "functions/add/scalar/add_bodies.hpp"
#include "functions/add/scalar/add_scalar.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int add_s_ep_gen(const float* a, const float* b, float* y) { return impl::add_s_ep_gen_body(a, b, y); }
int add_s_la_gen(const float* a, const float* b, float* y) { return impl::add_s_la_gen_body(a, b, y); }
int add_s_ha_gen(const float* a, const float* b, float* y) { return impl::add_s_ha_gen_body(a, b, y); }

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
