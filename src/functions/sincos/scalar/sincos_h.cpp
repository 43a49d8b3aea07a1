// The exported sine-cosine functors of one element type, over the inline
// bodies of sincos_h_body.hpp (the method is described there).
#include "functions/sincos/scalar/sincos_h_body.hpp"
#include "functions/sincos/scalar/sincos_scalar.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int sincos_h_ep_gen(const sycl::half* a, sycl::half* s, sycl::half* c) {
  return impl::per_isa2<&impl::sincos_h_ep_gen_body>(a, s, c);
}
int sincos_h_la_gen(const sycl::half* a, sycl::half* s, sycl::half* c) {
  return impl::per_isa2<&impl::sincos_h_la_gen_body>(a, s, c);
}
int sincos_h_ha_gen(const sycl::half* a, sycl::half* s, sycl::half* c) {
  return impl::per_isa2<&impl::sincos_h_ha_gen_body>(a, s, c);
}

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
