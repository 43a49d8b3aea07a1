// The exported sine-cosine functors of one element type, over the inline
// bodies of sincos_s_body.hpp (the method is described there).
#include "functions/sincos/scalar/sincos_s_body.hpp"
#include "functions/sincos/scalar/sincos_scalar.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int sincos_s_ep_gen(const float* a, float* s, float* c) { return impl::per_isa2<&impl::sincos_s_ep_gen_body>(a, s, c); }
int sincos_s_ep_nofp64(const float* a, float* s, float* c) {
  return impl::per_isa2<&impl::sincos_s_ep_nofp64_body>(a, s, c);
}
int sincos_s_la_gen(const float* a, float* s, float* c) { return impl::per_isa2<&impl::sincos_s_la_gen_body>(a, s, c); }
int sincos_s_la_nofp64(const float* a, float* s, float* c) {
  return impl::per_isa2<&impl::sincos_s_la_nofp64_body>(a, s, c);
}
int sincos_s_ha_fp64only(const float* a, float* s, float* c) {
  return impl::per_isa2<&impl::sincos_s_ha_fp64only_body>(a, s, c);
}

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
