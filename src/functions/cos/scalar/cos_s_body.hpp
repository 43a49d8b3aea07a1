// Single-precision cosine, float arithmetic only (no double anywhere).
//
// ep and la (|x| <= 10000 for ep, <= 2^19 for la): cos x = sin(|x| + pi/2).
// A shifter rounds (|x| + pi/2)/pi to the integer k; a two-part (ep) or
// three-part (la) Cody-Waite subtraction of (k - 1/2)*pi leaves r, |r| <=
// pi/2, and the parity of k flips the sign of r. ep evaluates r*(E1 + E3 r^2 +
// E5 r^4), la r + r^3*(L3 + L5 r^2 + L7 r^4 + L9 r^6) (fitted minimax
// coefficients). |x| < 2^-24 gives exactly 1. This value is computed for
// every input and stored when |x| is within the bound.
// Beyond the bound, NaN and Inf: the shared large-argument path
// (functions/trig/trig_s_large.hpp), exact integer reduction and a
// float-float polynomial. ha takes that path for every |x| >= 2^-12 and
// gives 1 below.
// Measured (tools/accuracy): see the README's accuracy table.
//
// Inline bodies impl::cos_s_<acc>_<feature>_body; the nofp64 variants are the
// gen ones operation for operation.
#pragma once

#include "functions/trig/trig_s_large.hpp"
#include "internal/numeric.hpp"
#include "internal/prelude.hpp"
#include "internal/two_pass.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace cos_s_method {
namespace {

using impl::bits;
using impl::f32_from_bits;
using impl::fmaf;

constexpr float kPiO2 = numeric::kPiO2F;
constexpr float kInvPi = f32_from_bits(0x3ea2f983u);
constexpr float kShifter = f32_from_bits(0x4b400000u);  // 1.5 * 2^23
constexpr float kP1 = numeric::kPiF;
constexpr float kP2 = f32_from_bits(0xb3bbbd2eu);
constexpr float kP3 = f32_from_bits(0xa7772cedu);
constexpr float kE1 = f32_from_bits(0x3f7ff87cu);
constexpr float kE3 = f32_from_bits(0xbe29e73fu);
constexpr float kE5 = f32_from_bits(0x3bf84524u);
constexpr float kL3 = f32_from_bits(0xbe2aaaa6u);
constexpr float kL5 = f32_from_bits(0x3c088764u);
constexpr float kL7 = f32_from_bits(0xb94fb6cfu);
constexpr float kL9 = f32_from_bits(0x362ec335u);
constexpr float kEpBound = f32_from_bits(0x461c4000u);  // 10000
constexpr float kLaBound = f32_from_bits(0x49000000u);  // 524288 = 2^19

// The small-argument value; kLa selects the three-part reduction and the
// degree-9 polynomial.
template <bool kLa>
CRUX_SCALAR_INLINE float small_path(float a) {
  const float A = a + kPiO2;
  const float B = fmaf(A, kInvPi, kShifter);
  const uint32_t sigma = bits(B) << 31;
  const float kf = B - kShifter;
  const float c = -(kf - 0.5f);
  float r = fmaf(c, kP1, a);
  r = fmaf(c, kP2, r);
  if constexpr (kLa) r = fmaf(c, kP3, r);
  const float z = fmaf(r, r, 0.0f);
  const float rs = f32_from_bits(bits(r) ^ sigma);
  float y;
  if constexpr (kLa) {
    const float p = fmaf(fmaf(fmaf(kL9, z, kL7), z, kL5), z, kL3);
    y = fmaf(p, fmaf(z, rs, 0.0f), rs);
  } else {
    y = fmaf(fmaf(kE5, z, kE3), fmaf(rs, z, 0.0f), fmaf(rs, kE1, 0.0f));
  }
  return A == kPiO2 ? 1.0f : y;
}

// Whether the small-argument value is the result (false for NaN).
template <bool kLa>
CRUX_SCALAR_INLINE bool in_small_range(float a) {
  return a <= (kLa ? kLaBound : kEpBound);
}

// Main pass: the small-argument value, flagged beyond the bound (and NaN).
template <bool kLa>
CRUX_SCALAR_INLINE int cos_s_main(const float* in, float* out) {
  const float a = f32_from_bits(bits(*in) & 0x7fffffffu);
  *out = small_path<kLa>(a);
  return in_small_range<kLa>(a) ? 0 : 1;
}

template <bool kLa>
CRUX_SCALAR_INLINE int cos_s_small_large(const float* in, float* out) {
  const float x = *in;
  float y;
  if (cos_s_main<kLa>(&x, &y) == 0) {
    *out = y;
    return 0;
  }
  return trig_s_large::large_path<false>(x, out);
}

CRUX_SCALAR_INLINE int cos_s_ep_gen_body(const float* in, float* out) { return cos_s_small_large<false>(in, out); }
CRUX_SCALAR_INLINE int cos_s_ep_nofp64_body(const float* in, float* out) { return cos_s_small_large<false>(in, out); }
CRUX_SCALAR_INLINE int cos_s_la_gen_body(const float* in, float* out) { return cos_s_small_large<true>(in, out); }
CRUX_SCALAR_INLINE int cos_s_la_nofp64_body(const float* in, float* out) { return cos_s_small_large<true>(in, out); }
CRUX_SCALAR_INLINE int cos_s_ha_fp64only_body(const float* in, float* out) {
  return trig_s_large::large_path<false>(*in, out);
}

}  // namespace
}  // namespace cos_s_method

namespace impl {
using cos_s_method::cos_s_ep_gen_body;
using cos_s_method::cos_s_ep_nofp64_body;
using cos_s_method::cos_s_la_gen_body;
using cos_s_method::cos_s_la_nofp64_body;
using cos_s_method::cos_s_ha_fp64only_body;
CRUX_SCALAR_MAIN_PASS(cos_s_ep_gen_body, cos_s_method::cos_s_main<false>)
CRUX_SCALAR_MAIN_PASS(cos_s_ep_nofp64_body, cos_s_method::cos_s_main<false>)
CRUX_SCALAR_MAIN_PASS(cos_s_la_gen_body, cos_s_method::cos_s_main<true>)
CRUX_SCALAR_MAIN_PASS(cos_s_la_nofp64_body, cos_s_method::cos_s_main<true>)
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
