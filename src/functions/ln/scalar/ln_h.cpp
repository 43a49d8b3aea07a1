// Half-precision logarithm: the exported functors, over the inline bodies of ln_h_body.hpp
// (the method is described there).
#include "functions/ln/scalar/ln_scalar.hpp"
#include "functions/ln/scalar/ln_h_body.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int ln_h_ep_gen(const sycl::half* a, sycl::half* r) { return impl::per_isa<&impl::ln_h_ep_gen_body>(a, r); }
int ln_h_la_gen(const sycl::half* a, sycl::half* r) { return impl::per_isa<&impl::ln_h_la_gen_body>(a, r); }
int ln_h_ha_gen(const sycl::half* a, sycl::half* r) { return impl::per_isa<&impl::ln_h_ha_gen_body>(a, r); }

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
