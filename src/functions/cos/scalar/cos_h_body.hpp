// Half-precision cosine.
//
// ep and la (one algorithm): |x| <= 15.6953125 is computed in half
// precision. t = |x| + pi/2 is reduced by n*pi/32 steps: a half shifter in
// [48, 64) rounds t/(32 pi) to n/32, and a two-part Cody-Waite subtraction of
// (n - 1/2)*pi leaves r; the parity of n flips its sign, and r + r^3*(C3 +
// C5 r^2 + C7 r^4) gives the cosine. Beyond (and Inf, NaN) the same scheme runs
// in float with a degree-5 polynomial and the result is rounded to half.
// ha: float throughout, the small-argument path of the float la cosine (a
// three-part reduction and a degree-9 polynomial); |x| = 0 gives exactly 1.
// Every half fused multiply-add rounds once to half (impl::fmah), as on the
// device; no status for any input (Inf and NaN give a NaN).
// Measured (tools/accuracy): see the README's accuracy table.
#pragma once

#include "internal/numeric.hpp"
#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace cos_h_method {
namespace {

using impl::bits;
using impl::f16_from_bits;
using impl::f32_from_bits;
using impl::fmaf;
using impl::fmah;
using half = sycl::half;

// Half constants (encodings).
constexpr uint16_t kHPiO2 = 0x3E48;      // pi/2
constexpr uint16_t kHInvPi32 = 0x2118;   // 1/(32 pi)
constexpr uint16_t kHShift = 0x5200;     // 48 = 1.5 * 2^5
constexpr uint16_t kHMinusShift = 0xD200;
constexpr uint16_t kHMinusHalfStep = 0xA400;  // -1/64
constexpr uint16_t kHMinusP1 = 0xD648;   // -(32 pi rounded to half)
constexpr uint16_t kHMinusP2 = 0xA7ED;   // -(32 pi - P1)
constexpr uint16_t kHC3 = 0xB155;
constexpr uint16_t kHC5 = 0x2042;
constexpr uint16_t kHC7 = 0x8A2D;
constexpr uint16_t kHalfPathLast = 0x4BD9;  // 15.6953125

// Float constants.
constexpr float kPiO2 = numeric::kPiO2F;
constexpr float kInvPi = f32_from_bits(0x3EA2F983u);
constexpr float kShift23 = f32_from_bits(0x4B000000u);
constexpr float kShifter = f32_from_bits(0x4B400000u);
constexpr float kP1 = numeric::kPiF;
constexpr float kP2 = f32_from_bits(0xB3BBBD2Eu);
constexpr float kP3 = f32_from_bits(0xA7772CEDu);
constexpr float kEQ3 = f32_from_bits(0xBE2A026Eu);
constexpr float kEQ5 = f32_from_bits(0x3BF9F9B6u);
constexpr float kL3 = f32_from_bits(0xBE2AAAA6u);
constexpr float kL5 = f32_from_bits(0x3C088764u);
constexpr float kL7 = f32_from_bits(0xB94FB6CFu);
constexpr float kL9 = f32_from_bits(0x362EC335u);

inline half h(uint16_t u) { return f16_from_bits(u); }
inline half flip(half v, uint16_t s) { return f16_from_bits(static_cast<uint16_t>(bits(v) ^ s)); }

inline half half_path(half a) {
  const half t = a + h(kHPiO2);
  const half N = fmah(t, h(kHInvPi32), h(kHShift));
  const half k = N + h(kHMinusShift);
  const half kh = k + h(kHMinusHalfStep);
  half r = fmah(kh, h(kHMinusP1), a);
  r = fmah(kh, h(kHMinusP2), r);
  const uint16_t s = static_cast<uint16_t>(bits(N) << 15);
  const half rs = flip(r, s);
  const half z = fmah(r, r, h(0));
  half p = fmah(z, h(kHC7), h(kHC5));
  p = fmah(p, z, h(kHC3));
  const half q = fmah(z, rs, h(0));
  return fmah(q, p, rs);
}

inline half float_path(half a) {
  const float A = static_cast<float>(a);
  const float T = A + kPiO2;
  const float M = fmaf(T, kInvPi, kShift23);
  const float K = M - kShift23;
  const float m = -(K - 0.5f);
  float R = fmaf(m, kP1, A);
  R = fmaf(m, kP2, R);
  const float Z = fmaf(R, R, 0.0f);
  const float P = fmaf(Z, kEQ5, kEQ3);
  const float Q = fmaf(Z, R, 0.0f);
  const float Y = fmaf(Q, P, R);
  return half(f32_from_bits(bits(Y) ^ (bits(M) << 31)));
}

inline int cos_h_epla_body(const half* in, half* out) {
  const uint16_t ua = bits(*in) & 0x7FFF;
  const half a = f16_from_bits(ua);
  const half yh = half_path(a);
  const half yf = float_path(a);
  // Inf and NaN: the float path meets Inf - Inf or a NaN; the sign of that
  // NaN depends on how the float operations are compiled, so one quiet NaN
  // is stored for all of them.
  *out = ua >= 0x7C00 ? h(0x7E00) : (ua <= kHalfPathLast ? yh : yf);
  return 0;
}

inline int cos_h_ha_gen_body(const half* in, half* out) {
  const float A = static_cast<float>(f16_from_bits(bits(*in) & 0x7FFF));
  const float T = A + kPiO2;
  const float M = fmaf(T, kInvPi, kShifter);
  const float K = M - kShifter;
  const float m = -(K - 0.5f);
  float R = fmaf(m, kP1, A);
  R = fmaf(m, kP2, R);
  R = fmaf(m, kP3, R);
  const float Z = fmaf(R, R, 0.0f);
  const float Rs = f32_from_bits(bits(R) ^ (bits(M) << 31));
  float P = fmaf(kL9, Z, kL7);
  P = fmaf(P, Z, kL5);
  P = fmaf(P, Z, kL3);
  const float Q = fmaf(Z, Rs, 0.0f);
  const float Y = fmaf(P, Q, Rs);
  *out = half(T == kPiO2 ? 1.0f : Y);
  return 0;
}

inline int cos_h_ep_gen_body(const half* in, half* out) { return cos_h_epla_body(in, out); }
inline int cos_h_la_gen_body(const half* in, half* out) { return cos_h_epla_body(in, out); }

}  // namespace
}  // namespace cos_h_method

namespace impl {
using cos_h_method::cos_h_ep_gen_body;
using cos_h_method::cos_h_la_gen_body;
using cos_h_method::cos_h_ha_gen_body;
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
