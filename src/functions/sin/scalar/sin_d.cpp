// Double-precision sine: the exported functors, over the inline bodies of
// sin_d_body.hpp (the methods are described there).
#include "functions/sin/scalar/sin_d_body.hpp"
#include "functions/sin/scalar/sin_scalar.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int sin_d_ep_gen(const double* in, double* out) { return impl::per_isa<&impl::sin_d_ep_gen_body>(in, out); }
int sin_d_la_gen(const double* in, double* out) { return impl::per_isa<&impl::sin_d_la_gen_body>(in, out); }
int sin_d_ha_gen(const double* in, double* out) { return impl::per_isa<&impl::sin_d_ha_gen_body>(in, out); }

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
