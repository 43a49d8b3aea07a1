// Division, y = a / b, of half, float and double: the inline bodies.
//
// Status: 0x2 (singularity) exactly when b is +0 or -0, whatever a is (0/0
// and NaN/0 included); overflow, underflow, inf/inf and NaN operands give
// their IEEE results without a status.
//
// Float (and half, below) multiply by a reciprocal, except for an extreme
// divisor: b is extreme when ((0x007FFFFF - bits(b)) mod 2^32) & 0x7E000000
// is 0, i.e. its exponent field is 0, 253, 254 or 255 (zero, subnormal,
// |b| >= 2^126, infinite or NaN), where the reciprocal would overflow, be
// inexact beyond repair or lose the IEEE special values.  An extreme divisor
// is divided directly.
//   ep: r = 1/b; q = fma(a, r, -0).  Two roundings: for some ordinary pairs
//       q lies one unit in the last place off the correctly rounded quotient.
//   la: one Newton step on the reciprocal in float: e = fma(-b, r, 1),
//       r' = fma(e, r, r), q = fma(a, r', -0).
//   ha: the step in double: r = (double)(1/b), t = b*r (exact), u = t*r,
//       r2 = (r + r) - u, q = (float)fma(a, r2, -0) (double, then float).
// The final product takes the addend -0: a non-zero quotient is unchanged,
// and an exact zero quotient gets the sign sign(a) XOR sign(b), as the
// direct division and IEEE division give it (an addend +0 would make every
// zero quotient +0 here while -0/1e-40 gave -0).
//
// Half: both operands widened to float (exact), the float ep method, the
// quotient rounded to half once (ties to even; |q| >= 65520 gives infinity).
// A half divisor is extreme only when it is zero, infinite or NaN.  All six
// half variants are this one method.
//
// Double: one IEEE division at every accuracy.
//
// Everything is computed and then selected, without a branch, so loops over
// these bodies vectorise.
#pragma once

#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace div_real_method {
namespace {

using impl::bits;
using impl::fma;
using impl::fmaf;
using impl::kStatusSingularity;

CRUX_SCALAR_INLINE bool extreme_divisor(float b) noexcept {
  return ((0x007FFFFFu - bits(b)) & 0x7E000000u) == 0u;
}

// The direct quotient for an extreme divisor, else q; status 0x2 for b = +-0.
CRUX_SCALAR_INLINE int select_quotient(float a, float b, float q, float* y) noexcept {
  const bool extreme = extreme_divisor(b);
  const float direct = a / b;
  *y = extreme ? direct : q;
  return (b == 0.0f) ? kStatusSingularity : 0;
}

CRUX_SCALAR_INLINE float quotient_ep(float a, float b) noexcept {
  const float r = 1.0f / b;
  return fmaf(a, r, -0.0f);
}

CRUX_SCALAR_INLINE float quotient_la(float a, float b) noexcept {
  const float r = 1.0f / b;
  const float e = fmaf(-b, r, 1.0f);
  const float r1 = fmaf(e, r, r);
  return fmaf(a, r1, -0.0f);
}

CRUX_SCALAR_INLINE float quotient_ha(float a, float b) noexcept {
  const double r = static_cast<double>(1.0f / b);
  const double t = fma(static_cast<double>(b), r, 0.0);
  const double u = fma(t, r, 0.0);
  const double r2 = (r + r) - u;
  return static_cast<float>(fma(static_cast<double>(a), r2, -0.0));
}

CRUX_SCALAR_INLINE int div_s_ep(const float* a, const float* b, float* y) noexcept {
  const float x = *a, d = *b;
  return select_quotient(x, d, quotient_ep(x, d), y);
}
CRUX_SCALAR_INLINE int div_s_la(const float* a, const float* b, float* y) noexcept {
  const float x = *a, d = *b;
  return select_quotient(x, d, quotient_la(x, d), y);
}
CRUX_SCALAR_INLINE int div_s_ha(const float* a, const float* b, float* y) noexcept {
  const float x = *a, d = *b;
  return select_quotient(x, d, quotient_ha(x, d), y);
}

CRUX_SCALAR_INLINE int div_h(const sycl::half* a, const sycl::half* b, sycl::half* y) noexcept {
  const float x = static_cast<float>(*a), d = static_cast<float>(*b);
  float q;
  const int status = select_quotient(x, d, quotient_ep(x, d), &q);
  *y = sycl::half(q);
  return status;
}

CRUX_SCALAR_INLINE int div_d(const double* a, const double* b, double* y) noexcept {
  const double x = *a, d = *b;
  *y = x / d;
  return (d == 0.0) ? kStatusSingularity : 0;
}

// The variants: functors with the same method are one body under several names.
#define CRUX_DIV_REAL_BODY(name, T, method) \
  CRUX_SCALAR_INLINE int name##_body(const T* a, const T* b, T* y) noexcept { return method(a, b, y); }
CRUX_DIV_REAL_BODY(div_h_ep_gen_fp32cast, sycl::half, div_h)
CRUX_DIV_REAL_BODY(div_h_la_gen_fp32cast, sycl::half, div_h)
CRUX_DIV_REAL_BODY(div_h_ha_gen_fp32cast, sycl::half, div_h)
CRUX_DIV_REAL_BODY(div_h_ep_nofp64_fp32cast, sycl::half, div_h)
CRUX_DIV_REAL_BODY(div_h_la_nofp64_fp32cast, sycl::half, div_h)
CRUX_DIV_REAL_BODY(div_h_ha_nofp64_fp32cast, sycl::half, div_h)
CRUX_DIV_REAL_BODY(div_s_ep_gen, float, div_s_ep)
CRUX_DIV_REAL_BODY(div_s_ep_nofp64, float, div_s_ep)
CRUX_DIV_REAL_BODY(div_s_la_gen, float, div_s_la)
CRUX_DIV_REAL_BODY(div_s_la_nofp64, float, div_s_la)
CRUX_DIV_REAL_BODY(div_s_ha_fp64only, float, div_s_ha)
CRUX_DIV_REAL_BODY(div_d_ep_gen, double, div_d)
CRUX_DIV_REAL_BODY(div_d_la_gen, double, div_d)
CRUX_DIV_REAL_BODY(div_d_ha_gen, double, div_d)
#undef CRUX_DIV_REAL_BODY

}  // namespace
}  // namespace div_real_method

namespace impl {
using div_real_method::div_h_ep_gen_fp32cast_body;
using div_real_method::div_h_la_gen_fp32cast_body;
using div_real_method::div_h_ha_gen_fp32cast_body;
using div_real_method::div_h_ep_nofp64_fp32cast_body;
using div_real_method::div_h_la_nofp64_fp32cast_body;
using div_real_method::div_h_ha_nofp64_fp32cast_body;
using div_real_method::div_s_ep_gen_body;
using div_real_method::div_s_ep_nofp64_body;
using div_real_method::div_s_la_gen_body;
using div_real_method::div_s_la_nofp64_body;
using div_real_method::div_s_ha_fp64only_body;
using div_real_method::div_d_ep_gen_body;
using div_real_method::div_d_la_gen_body;
using div_real_method::div_d_ha_gen_body;
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
