// Half-precision cosinee: the exported functors, over the inline bodies of
// cos_h_body.hpp (the method is described there).
#include "functions/cos/scalar/cos_h_body.hpp"
#include "functions/cos/scalar/cos_scalar.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int cos_h_ep_gen(const sycl::half* in, sycl::half* out) { return impl::per_isa<&impl::cos_h_ep_gen_body>(in, out); }
int cos_h_la_gen(const sycl::half* in, sycl::half* out) { return impl::per_isa<&impl::cos_h_la_gen_body>(in, out); }
int cos_h_ha_gen(const sycl::half* in, sycl::half* out) { return impl::per_isa<&impl::cos_h_ha_gen_body>(in, out); }

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
