// Single-precision sine, float arithmetic only (no double anywhere).
//
// ep and la (|x| <= 10000 for ep, <= 2^19 for la): a shifter rounds |x|/pi
// to the integer k; a two-part (ep) or three-part (la) Cody-Waite
// subtraction of k*pi leaves r, |r| <= pi/2, and the parity of k flips the
// sign of r. ep evaluates r*(E1 + E3 r^2 + E5 r^4), la r + r*(r^2*(L3 + L5 r^2
// + L7 r^4 + L9 r^6)) (fitted minimax coefficients); the sign of x is applied
// last, so sin(-x) = -sin(x) bit for bit. This value is computed for every
// input and stored when |x| is within the bound.
// Beyond the bound, NaN and Inf: the large-argument path shared with the
// cosine (functions/trig/trig_s_large.hpp), without its quarter turn. ha
// takes that path for every |x| >= 2^-12 and gives x below.
// Measured (tools/accuracy): see the README's accuracy table.
//
// Inline bodies impl::sin_s_<acc>_<feature>_body; the nofp64 variants are the
// gen ones operation for operation.
#pragma once

#include "functions/trig/trig_s_large.hpp"
#include "internal/numeric.hpp"
#include "internal/prelude.hpp"
#include "internal/two_pass.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace sin_s_method {
namespace {

using impl::bits;
using impl::f32_from_bits;
using impl::fmaf;

constexpr float kInvPi = f32_from_bits(0x3ea2f983u);
constexpr float kShifter = f32_from_bits(0x4b400000u);  // 1.5 * 2^23
constexpr float kP1 = numeric::kPiF;
constexpr float kP2 = f32_from_bits(0xb3bbbd2eu);
constexpr float kP3 = f32_from_bits(0xa7772cedu);
constexpr float kE1 = f32_from_bits(0x3f7ff87cu);
constexpr float kE3 = f32_from_bits(0xbe29e72fu);
constexpr float kE5 = f32_from_bits(0x3bf84524u);
constexpr float kL3 = f32_from_bits(0xbe2aaaa6u);
constexpr float kL5 = f32_from_bits(0x3c088766u);
constexpr float kL7 = f32_from_bits(0xb94fb7ffu);
constexpr float kL9 = f32_from_bits(0x362edef8u);
constexpr float kEpBound = f32_from_bits(0x461c4000u);  // 10000
constexpr float kLaBound = f32_from_bits(0x49000000u);  // 524288 = 2^19

// The small-argument value of |x| with the sign bits sx applied.
template <bool kLa>
CRUX_SCALAR_INLINE float small_path(float a, uint32_t sx) {
  const float B = fmaf(a, kInvPi, kShifter);
  const uint32_t sigma = bits(B) << 31;
  const float c = -(B - kShifter);
  float r = fmaf(c, kP1, a);
  r = fmaf(c, kP2, r);
  if constexpr (kLa) r = fmaf(c, kP3, r);
  const float z = fmaf(r, r, 0.0f);
  const float rs = f32_from_bits(bits(r) ^ sigma);
  float y;
  if constexpr (kLa) {
    const float p = fmaf(fmaf(fmaf(kL9, z, kL7), z, kL5), z, kL3);
    y = fmaf(fmaf(p, z, 0.0f), rs, rs);
  } else {
    y = fmaf(fmaf(fmaf(kE5, z, kE3), z, 0.0f), rs, fmaf(rs, kE1, 0.0f));
  }
  return f32_from_bits(bits(y) ^ sx);
}

// Main pass: the small-argument value, flagged beyond the bound (and NaN).
template <bool kLa>
CRUX_SCALAR_INLINE int sin_s_main(const float* in, float* out) {
  const uint32_t ix = bits(*in);
  const float a = f32_from_bits(ix & 0x7fffffffu);
  *out = small_path<kLa>(a, ix & 0x80000000u);
  return a <= (kLa ? kLaBound : kEpBound) ? 0 : 1;
}

template <bool kLa>
CRUX_SCALAR_INLINE int sin_s_small_large(const float* in, float* out) {
  const float x = *in;
  float y;
  if (sin_s_main<kLa>(&x, &y) == 0) {
    *out = y;
    return 0;
  }
  return trig_s_large::large_path<true>(x, out);
}

CRUX_SCALAR_INLINE int sin_s_ep_gen_body(const float* in, float* out) { return sin_s_small_large<false>(in, out); }
CRUX_SCALAR_INLINE int sin_s_ep_nofp64_body(const float* in, float* out) { return sin_s_small_large<false>(in, out); }
CRUX_SCALAR_INLINE int sin_s_la_gen_body(const float* in, float* out) { return sin_s_small_large<true>(in, out); }
CRUX_SCALAR_INLINE int sin_s_la_nofp64_body(const float* in, float* out) { return sin_s_small_large<true>(in, out); }
CRUX_SCALAR_INLINE int sin_s_ha_fp64only_body(const float* in, float* out) {
  return trig_s_large::large_path<true>(*in, out);
}

}  // namespace
}  // namespace sin_s_method

namespace impl {
using sin_s_method::sin_s_ep_gen_body;
using sin_s_method::sin_s_ep_nofp64_body;
using sin_s_method::sin_s_la_gen_body;
using sin_s_method::sin_s_la_nofp64_body;
using sin_s_method::sin_s_ha_fp64only_body;
CRUX_SCALAR_MAIN_PASS(sin_s_ep_gen_body, sin_s_method::sin_s_main<false>)
CRUX_SCALAR_MAIN_PASS(sin_s_ep_nofp64_body, sin_s_method::sin_s_main<false>)
CRUX_SCALAR_MAIN_PASS(sin_s_la_gen_body, sin_s_method::sin_s_main<true>)
CRUX_SCALAR_MAIN_PASS(sin_s_la_nofp64_body, sin_s_method::sin_s_main<true>)
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
