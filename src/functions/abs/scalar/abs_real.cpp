// Absolute value of half, float and double: the sign bit cleared.  Half goes
// through float; a NaN gives the default quiet NaN.  Every accuracy is the
// same computation.
//
// Measured maximum error (tools/accuracy against MPFR,
// docs/measurements/accuracy.txt): exact (0 ulp) at every level.
#include "functions/abs/scalar/abs_scalar.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int abs_h_ep_gen_fp32cast(const sycl::half* in, sycl::half* out) { return impl::abs_h_ep_gen_fp32cast_body(in, out); }
int abs_h_la_gen_fp32cast(const sycl::half* in, sycl::half* out) { return impl::abs_h_la_gen_fp32cast_body(in, out); }
int abs_h_ha_gen_fp32cast(const sycl::half* in, sycl::half* out) { return impl::abs_h_ha_gen_fp32cast_body(in, out); }

int abs_s_ep_gen(const float* in, float* out) { return impl::abs_s_ep_gen_body(in, out); }
int abs_s_la_gen(const float* in, float* out) { return impl::abs_s_la_gen_body(in, out); }
int abs_s_ha_gen(const float* in, float* out) { return impl::abs_s_ha_gen_body(in, out); }

int abs_d_ep_gen(const double* in, double* out) { return impl::abs_d_ep_gen_body(in, out); }
int abs_d_la_gen(const double* in, double* out) { return impl::abs_d_la_gen_body(in, out); }
int abs_d_ha_gen(const double* in, double* out) { return impl::abs_d_ha_gen_body(in, out); }

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
