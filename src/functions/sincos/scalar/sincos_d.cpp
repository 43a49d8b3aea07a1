// The exported sine-cosine functors of one element type, over the inline
// bodies of sincos_d_body.hpp (the method is described there).
#include "functions/sincos/scalar/sincos_d_body.hpp"
#include "functions/sincos/scalar/sincos_scalar.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int sincos_d_ep_gen(const double* a, double* s, double* c) { return impl::per_isa2<&impl::sincos_d_ep_gen_body>(a, s, c); }
int sincos_d_la_gen(const double* a, double* s, double* c) { return impl::per_isa2<&impl::sincos_d_la_gen_body>(a, s, c); }
int sincos_d_ha_gen(const double* a, double* s, double* c) { return impl::per_isa2<&impl::sincos_d_ha_gen_body>(a, s, c); }

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
