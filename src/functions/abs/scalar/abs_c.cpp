// Modulus of a complex float.
//
// Non-finite parts are settled first (an infinite part wins over a NaN).
// The larger part M is scaled by a power of two s, built from M's exponent
// field, so that s*M lies in [0.5, 1) or [2, 4) and no square over- or
// underflows; then r = (sM)^2 + (sm)^2, a float reciprocal square root r0
// and one Newton step y + (r - y^2) * r0/2 with y = r*r0; the result is
// scaled back by s^-1.  ep and la share this body; ha carries the exact
// errors of both squares and of their sum into the Newton step.
//
// Measured maximum error (tools/accuracy against MPFR,
// docs/measurements/accuracy.txt): ep and la 0.96 ulp, ha 0.75 ulp.
#include "functions/abs/scalar/abs_scalar.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int abs_c_ep_gen(const std::complex<float>* in, float* out) { return impl::abs_c_ep_gen_body(in, out); }
int abs_c_la_gen(const std::complex<float>* in, float* out) { return impl::abs_c_la_gen_body(in, out); }
int abs_c_ha_gen(const std::complex<float>* in, float* out) { return impl::abs_c_ha_gen_body(in, out); }

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
