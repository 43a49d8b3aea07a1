// Single-precision exponential, e^x, without a table.
//
// Reduction: a shifter turns x*log2(e) into the nearest half-integer N/2, so
// x = (N/2)*ln2 + r with |r| <= ln2/4 ("ep" subtracts a one-part ln2, "la" and
// "ha" a two-part one). A Horner polynomial in r gives e^r - 1 (degree 4 for
// "ep", 5 for "la"/"ha"); its constant term absorbs the rounding error of
// sqrt(2) for odd N.
// Scale: the low bits of the shifted value are moved straight into the
// exponent field; for odd N one XOR writes the mantissa of sqrt(2). Up to
// |x| <= 87.34 one factor suffices; up to 174.67 the scale is split into two
// factors so that overflow and gradual underflow happen in one final product.
// Beyond that the result saturates (+inf or +0) and raises overflow/underflow.
// NaN returns x + x. "la" and "ha" are the same computation.
//
// Measured maximum error (tools/accuracy against MPFR,
// docs/measurements/accuracy.txt): ep 25.7 ulp (18.3 correct bits), la and ha
// 0.86 ulp: every float.
//
// Main pass (internal/two_pass.hpp): the one-step range, |x| <= 87.34; the
// block loops run the full body only on the other elements.
//
// Inline bodies: impl::<variant>_body, which the kernel loops inline; the
// exported functors (exp_s.cpp) call them.  Everything here has internal
// linkage, so each including translation unit (each functor source, and
// so each device image) holds its own copy of the tables.
#pragma once

#include "internal/numeric.hpp"
#include "internal/prelude.hpp"
#include "internal/two_pass.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace exp_s_method {
namespace {

using impl::bits;
using impl::f32_from_bits;
using impl::fmaf;

constexpr float kLog2E = numeric::kLog2EF;
constexpr float kShifter = f32_from_bits(0x4AC000FEu);  // 1.5*2^22 + 127
constexpr float kLn2Hi = numeric::kLn2F;
constexpr float kLn2Lo = numeric::kLn2LoF;
constexpr float kC5 = f32_from_bits(0x3C08BA8Bu);
constexpr float kC4 = f32_from_bits(0x3D2AEC4Eu);
constexpr float kC3 = f32_from_bits(0x3E2AAA9Cu);
constexpr float kC2 = f32_from_bits(0x3EFFFFE8u);
constexpr float kC1 = f32_from_bits(0x3F800000u);
constexpr uint32_t kOddTermBits = 0x329302AEu;   // rel. error of sqrt(2) in float
constexpr uint32_t kSqrt2Mask = numeric::kSqrt2MaskF;     // bit 22 ^ mantissa of sqrt(2)
constexpr uint32_t kOneStepLimit = 0x42AEAC4Fu;  // 87.33654, just below 126*ln2
constexpr uint32_t kTwoStepLimit = 0x432EAC4Fu;  // 174.67308, just below 252*ln2

// The reduction and the polynomial, shared by both scalings: p = e^r - 1
// (plus the sqrt(2) correction for odd N), u the bits of the shifted value,
// odd all ones for odd N.
struct reduced {
  float p;
  uint32_t u, odd;
};

template <bool kTwoPartLn2>
CRUX_SCALAR_INLINE reduced exp_s_reduce(float x) {
  const float t = fmaf(x, kLog2E, kShifter);
  const uint32_t u = bits(t);                     // 0x4AC000FE + N
  const float h = -(t - kShifter);                // -N/2, exact
  float r = fmaf(h, kLn2Hi, x);
  if constexpr (kTwoPartLn2) r = fmaf(h, kLn2Lo, r);
  const uint32_t odd = 0u - (u & 1u);             // all ones for odd N
  const float k = f32_from_bits(odd & kOddTermBits);

  float q;
  if constexpr (kTwoPartLn2) {
    q = fmaf(r, kC5, kC4);
    q = fmaf(r, q, kC3);
  } else {
    q = fmaf(r, kC4, kC3);
  }
  q = fmaf(r, q, kC2);
  q = fmaf(r, q, kC1);
  return {fmaf(r, q, k), u, odd};                 // e^r - 1 (+ sqrt(2) correction)
}

// One-step scale: 2^(N/2), or 2^((N-1)/2)*sqrt(2) for odd N.
CRUX_SCALAR_INLINE float exp_s_one_step(const reduced& d) {
  const float s1 = f32_from_bits((d.u << 22) ^ (d.odd & kSqrt2Mask));
  return fmaf(d.p, s1, s1);
}

template <bool kTwoPartLn2>
CRUX_SCALAR_INLINE int exp_s_kernel(const float* in, float* out) {
  const float x = *in;
  const reduced d = exp_s_reduce<kTwoPartLn2>(x);
  const float y1 = exp_s_one_step(d);

  // Two-step scale: E = 2^floor(N/4) and the rest in S.
  const uint32_t v = d.u + 254u;
  const uint32_t e_bits = (v << 21) & 0x7F800000u;
  const float s2 = f32_from_bits(((v << 22) - e_bits) ^ (d.odd & kSqrt2Mask));
  const float y2 = fmaf(d.p, s2, s2) * f32_from_bits(e_bits);

  // Select: one-step range, two-step range, NaN, saturation (underflow for
  // negative x, overflow for positive x).
  const uint32_t a = bits(x) & 0x7FFFFFFFu;
  const bool neg = (bits(x) >> 31) != 0;
  const float sat = neg ? 0.0f : __builtin_inff();
  const int sat_code = neg ? 4 : 3;
  const bool in1 = a <= kOneStepLimit;
  const bool in2 = a <= kTwoStepLimit;
  const bool nan = a > 0x7F800000u;
  const float y = in1 ? y1 : (in2 ? y2 : (nan ? x + x : sat));
  const int code = (in2 || nan) ? 0 : sat_code;
  *out = y;
  return impl::status_from_code(code);
}

// Main pass: the one-step range; everything beyond it (two-step scale,
// saturation, NaN) is flagged for the full body.
template <bool kTwoPartLn2>
CRUX_SCALAR_INLINE int exp_s_main(const float* in, float* out) {
  const float x = *in;
  *out = exp_s_one_step(exp_s_reduce<kTwoPartLn2>(x));
  return (bits(x) & 0x7FFFFFFFu) > kOneStepLimit;
}

CRUX_SCALAR_INLINE int exp_s_ep_gen_body(const float* in, float* out) { return exp_s_kernel<false>(in, out); }
CRUX_SCALAR_INLINE int exp_s_la_gen_body(const float* in, float* out) { return exp_s_kernel<true>(in, out); }
CRUX_SCALAR_INLINE int exp_s_ha_gen_body(const float* in, float* out) { return exp_s_kernel<true>(in, out); }
CRUX_SCALAR_INLINE int exp_s_ep_main(const float* in, float* out) { return exp_s_main<false>(in, out); }
CRUX_SCALAR_INLINE int exp_s_la_main(const float* in, float* out) { return exp_s_main<true>(in, out); }

}  // namespace
}  // namespace exp_s_method

namespace impl {
using exp_s_method::exp_s_ep_gen_body;
using exp_s_method::exp_s_la_gen_body;
using exp_s_method::exp_s_ha_gen_body;
CRUX_SCALAR_MAIN_PASS(exp_s_ep_gen_body, exp_s_method::exp_s_ep_main)
CRUX_SCALAR_MAIN_PASS(exp_s_la_gen_body, exp_s_method::exp_s_la_main)
CRUX_SCALAR_MAIN_PASS(exp_s_ha_gen_body, exp_s_method::exp_s_la_main)
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
