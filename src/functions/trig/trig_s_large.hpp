// Single-precision sine and cosine: the large-argument path both share.
//
// Reduction: exact integer arithmetic. The 24-bit significand m times the
// bits of 1/(2pi) gives t, 2^64 times the fraction of |x|/(2pi): from two
// constants K1 (28 bits of 1/pi) and K2 (the next 39 bits) for 2^-12 <= |x| <
// 2^21, from four consecutive words of the 224-bit table beyond. The whole
// turns wrap away modulo 2^64.
// Quadrant: for the cosine a quarter turn is added (u = t + 2^62). Bits 63 and
// 62 of u give the parity k of the half turn (the result's sign); the 32-bit
// window below them, normalised by the count n (1..30 for every float), is
// the reduced argument C in units of pi, |C| <= 1/2, as a float pair.
// Evaluation: sin(pi*C) by an odd polynomial of degree 11 in float-float
// arithmetic (D1 and D3 as pairs), so the result is within about 0.5 ulp.
// Specials: |x| < 2^-12 gives 1 (cosine) or x (sine); Inf gives the quiet NaN
// of x with the domain status, NaN is returned quieted.
#pragma once

#include "functions/trig/trig_tables.hpp"
#include "internal/numeric.hpp"
#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace trig_s_large {
namespace {

using impl::bits;
using impl::f32_from_bits;
using impl::fmaf;

constexpr uint64_t kK1 = 0x517cc1bull;       // floor(2^28/pi)
constexpr uint64_t kK2 = 0x39391054a8ull;    // next bits of 1/pi, 2^67*(1/pi - K1*2^-28) rounded
constexpr uint64_t kQuarterTurn = 0x4000000000000000ull;
constexpr float kD1h = numeric::kPiF;
constexpr float kD1l = f32_from_bits(0xb3bbe1b6u);
constexpr float kD3h = f32_from_bits(0xc0a55de7u);
constexpr float kD3l = f32_from_bits(0xb39e345au);
constexpr float kD5 = f32_from_bits(0x402335e0u);
constexpr float kD7 = f32_from_bits(0xbf196889u);
constexpr float kD9 = f32_from_bits(0x3da807fcu);
constexpr float kD11 = f32_from_bits(0xbbe61a2du);

// Logical shifts whose count may leave 0..63: a count of 64 or more gives 0
// (no undefined shift on any input, also in lanes whose result is not used).
inline uint64_t shl64(uint64_t v, uint32_t n) { return n < 64 ? v << n : 0; }
inline uint64_t shr64(uint64_t v, uint32_t n) { return n < 64 ? v >> n : 0; }

// t: 2^64 times the fraction of |x|/(2pi), truncated, for biased exponents
// 115..254 (other exponents give a value that is not used).
inline uint64_t turn_fraction(uint32_t ix) {
  const uint64_t m = (ix & 0x7fffffu) | 0x800000u;
  const uint32_t e = (ix >> 23) & 0xffu;
  // Two-constant product, 115 <= e <= 147.
  const uint64_t t_small = shl64(m * kK1, e - 115u) + shr64(m * kK2, 154u - e);
  // Table product, 148 <= e <= 254: four words from T[j + 1], j = (e - 150) >> 5.
  const int32_t d = static_cast<int32_t>(e) - 150;
  int32_t j = d >> 5;
  j = j < -1 ? -1 : (j > 3 ? 3 : j);
  const uint32_t s = static_cast<uint32_t>(d) & 31u;
  const uint64_t w0 = impl::kInv2PiWordsF32[j + 1];
  const uint64_t w1 = impl::kInv2PiWordsF32[j + 2];
  const uint64_t w2 = impl::kInv2PiWordsF32[j + 3];
  const uint64_t w3 = impl::kInv2PiWordsF32[j + 4];
  const uint64_t X = (((w0 * m) & 0xffffffffull) << 32) + w1 * m;
  const uint64_t Y = w2 * m + ((w3 * m) >> 32);
  const uint64_t H = X + (Y >> 32);
  const uint64_t t_table = (H << s) | (((Y & 0xffffffffull) >> (31u - s)) >> 1);
  return e <= 147u ? t_small : t_table;
}

// The normalisation count n of the reduced argument (1..30 for every float
// input, 158 only for a zero window, whose shifted value is then 0).
inline uint32_t normalisation_count(uint32_t h) {
  const int32_t v = static_cast<int32_t>(h << 1);
  const uint32_t ev = impl::exponent_field(static_cast<float>(v));
  return ev < 158u ? 158u - ev : 1u;
}

// The large-argument result for x of encoding ix with biased exponent
// 115..254; kSine selects the sine's three differences.
template <bool kSine>
inline float evaluate(uint32_t ix) {
  const uint64_t t = turn_fraction(ix);
  const uint64_t u = kSine ? t : t + kQuarterTurn;
  const uint32_t h = static_cast<uint32_t>(u >> 32);
  uint32_t S = (h + 0x40000000u) & 0x80000000u;
  if constexpr (kSine) S ^= ix & 0x80000000u;
  const uint32_t n = normalisation_count(h);
  const int32_t w = static_cast<int32_t>(static_cast<uint32_t>(shl64(u, n) >> 32));
  const float scale = f32_from_bits(0x30000000u - n * 0x800000u);  // 2^(-31-n)
  const float W = static_cast<float>(w);
  const float C_hi = fmaf(W, scale, 0.0f);
  const float C_lo = fmaf(static_cast<float>(static_cast<int64_t>(w) - static_cast<int64_t>(W)), scale, 0.0f);

  // sin(pi*C) in float-float arithmetic.
  const float Z = fmaf(C_hi, C_hi, 0.0f);
  const float Z_lo = fmaf(C_hi, C_lo, fmaf(C_lo, C_hi, fmaf(C_hi, C_hi, -Z)));
  const float p = fmaf(fmaf(fmaf(kD11, Z, kD9), Z, kD7), Z, kD5);
  const float q = fmaf(p, Z, 0.0f);
  const float q_lo = fmaf(p, Z, -q);
  const float f = q + kD3h;
  const float f_lo = (q_lo + kD3l) + (q - (f - kD3h));
  const float g = fmaf(f, Z, 0.0f);
  const float g_lo = fmaf(f, Z_lo, fmaf(f_lo, Z, fmaf(f, Z, -g)));
  const float b = g + kD1h;
  const float b_lo = (g_lo + kD1l) + (g - (b - kD1h));
  const float R = fmaf(b, C_hi, fmaf(b_lo, C_hi, fmaf(b, C_lo, 0.0f)));
  return f32_from_bits(bits(R) ^ S);
}

// The whole large-argument path: also the tiny arguments (ha only) and the
// infinities and NaNs. Returns the status.
template <bool kSine>
inline int large_path(float x, float* out) {
  const uint32_t ix = bits(x);
  const uint32_t e = (ix >> 23) & 0xffu;
  if (e == 255u) {
    *out = f32_from_bits(ix | 0x400000u);
    return (ix & 0x7fffffu) == 0 ? impl::kStatusDomain : 0;
  }
  if (e < 115u) {
    *out = kSine ? x : 1.0f;
    return 0;
  }
  *out = evaluate<kSine>(ix);
  return 0;
}

}  // namespace
}  // namespace trig_s_large
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
