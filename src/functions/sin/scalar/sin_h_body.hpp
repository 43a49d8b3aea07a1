// Half-precision sine.
//
// ep and la (one algorithm): |x| <= 53.375 is computed in half precision. A
// half shifter in [48, 64) rounds |x|/(32 pi) to n/32, a two-part Cody-Waite
// subtraction of n*pi leaves r, and r + r^3*(C3 + S5 r^2) is the sine up to
// the signs of n's parity and of x. Beyond (and Inf, NaN) the same scheme runs
// in float with the coefficients of the half cosine's float path.
// ha: |x| <= 10000 in float (the small-argument path of the float la sine:
// three-part reduction, degree-9 polynomial). Beyond, in double: x is reduced
// by n*pi/32 (three-part pi/32), and sin(B + R) = sin B cos R + cos B sin R
// comes from the 64-row table of sin B and cos B (B = j*pi/32, shared with
// the double ep functors) and Taylor polynomials of sin R and cos R, with the
// leading terms carried as head and tail; the double result is rounded to
// float, then to half. Inf gives a NaN and the domain status.
// Every half fused multiply-add rounds once to half (impl::fmah).
// Measured (tools/accuracy): see the README's accuracy table.
#pragma once

#include "functions/trig/trig_tables.hpp"
#include "internal/numeric.hpp"
#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace sin_h_method {
namespace {

using impl::bits;
using impl::f16_from_bits;
using impl::f32_from_bits;
using impl::f64_from_bits;
using impl::fmaf;
using impl::fmah;
using half = sycl::half;

// Half constants (encodings).
constexpr uint16_t kHInvPi32 = 0x2118;   // 1/(32 pi)
constexpr uint16_t kHShift = 0x5200;     // 48
constexpr uint16_t kHMinusShift = 0xD200;
constexpr uint16_t kHMinusP1 = 0xD648;   // -(32 pi rounded to half)
constexpr uint16_t kHMinusP2 = 0xA7ED;
constexpr uint16_t kHC3 = 0xB155;
constexpr uint16_t kHS5 = 0x2007;
constexpr uint16_t kHalfPathLast = 0x52AC;  // 53.375

// Float constants.
constexpr float kInvPi = f32_from_bits(0x3EA2F983u);
constexpr float kShifter = f32_from_bits(0x4B400000u);
constexpr float kP1 = numeric::kPiF;
constexpr float kP2 = f32_from_bits(0xB3BBBD2Eu);
constexpr float kP3 = f32_from_bits(0xA7772CEDu);
constexpr float kEQ3 = f32_from_bits(0xBE2A026Eu);
constexpr float kEQ5 = f32_from_bits(0x3BF9F9B6u);
constexpr float kL3 = f32_from_bits(0xBE2AAAA6u);
constexpr float kL5 = f32_from_bits(0x3C088766u);
constexpr float kL7 = f32_from_bits(0xB94FB7FFu);
constexpr float kL9 = f32_from_bits(0x362EDEF8u);
constexpr float kLim = f32_from_bits(0x461C4000u);  // 10000

// Double constants of the ha path beyond 10000.
constexpr double kInv32Pi = f64_from_bits(0x40245F306DC9C883ull);  // 32/pi
constexpr double kDShift = f64_from_bits(0x4338000000000000ull);   // 1.5 * 2^52
constexpr double kC1 = f64_from_bits(0x3FB921FB54400000ull);       // pi/32 in three parts
constexpr double kC2 = f64_from_bits(0x3D90B4611A600000ull);
constexpr double kC3 = f64_from_bits(0x3B63198A2E037073ull);
constexpr double kDS3 = f64_from_bits(0xBFC5555555555555ull);
constexpr double kDS5 = f64_from_bits(0x3F81111111111111ull);
constexpr double kDS7 = f64_from_bits(0xBF2A01A01A01A01Aull);
constexpr double kDS9 = f64_from_bits(0x3EC71DE3A556C734ull);
constexpr double kDC2 = f64_from_bits(0xBFE0000000000000ull);
constexpr double kDC4 = f64_from_bits(0x3FA5555555555555ull);
constexpr double kDC6 = f64_from_bits(0xBF56C16C16C16C17ull);
constexpr double kDC8 = f64_from_bits(0x3EFA01A01A01A01Aull);

inline half h(uint16_t u) { return f16_from_bits(u); }
inline half flip(half v, uint16_t s) { return f16_from_bits(static_cast<uint16_t>(bits(v) ^ s)); }

inline half half_path(half a) {
  const half N = fmah(a, h(kHInvPi32), h(kHShift));
  const half k = N + h(kHMinusShift);
  half r = fmah(k, h(kHMinusP1), a);
  r = fmah(k, h(kHMinusP2), r);
  const uint16_t s = static_cast<uint16_t>(bits(N) << 15);
  const half z = fmah(r, r, h(0));
  const half p = fmah(z, h(kHS5), h(kHC3));
  const half q = fmah(z, r, h(0));
  return flip(fmah(q, p, r), s);
}

inline half float_path(half a) {
  const float A = static_cast<float>(a);
  const float M = fmaf(A, kInvPi, kShifter);
  const float K = M - kShifter;
  float R = fmaf(K, -kP1, A);
  R = fmaf(K, -kP2, R);
  const float Z = fmaf(R, R, 0.0f);
  const float P = fmaf(Z, kEQ5, kEQ3);
  const float Q = fmaf(Z, R, 0.0f);
  const float Y = fmaf(Q, P, R);
  return half(f32_from_bits(bits(Y) ^ (bits(M) << 31)));
}

inline int sin_h_epla_body(const half* in, half* out) {
  const uint16_t ix = bits(*in);
  const uint16_t ua = ix & 0x7FFF;
  const uint16_t sx = ix & 0x8000;
  const half a = f16_from_bits(ua);
  const half yh = half_path(a);
  const half yf = float_path(a);
  *out = flip(ua <= kHalfPathLast ? yh : yf, sx);
  return 0;
}

// ha, |x| <= 10000: the float la sine's small-argument path.
inline half ha_float_path(half x) {
  const float X = static_cast<float>(x);
  const float A = f32_from_bits(bits(X) & 0x7FFFFFFFu);
  const uint32_t sf = bits(X) & 0x80000000u;
  const float M = fmaf(A, kInvPi, kShifter);
  const float m = -(M - kShifter);
  float R = fmaf(m, kP1, A);
  R = fmaf(m, kP2, R);
  R = fmaf(m, kP3, R);
  const float Z = fmaf(R, R, 0.0f);
  const float Rs = f32_from_bits(bits(R) ^ (bits(M) << 31));
  float P = fmaf(kL9, Z, kL7);
  P = fmaf(P, Z, kL5);
  P = fmaf(P, Z, kL3);
  P = fmaf(P, Z, 0.0f);
  const float Y = fmaf(P, Rs, Rs);
  return half(f32_from_bits(bits(Y) ^ sf));
}

// ha, 10000 < |x| <= 65504: table-driven double evaluation. Every a*b + c is
// a rounded product and a rounded sum.
inline half ha_double_path(half x) {
  const double D = static_cast<double>(static_cast<float>(x));
  const double W = D * kInv32Pi + kDShift;
  const uint32_t j = static_cast<uint32_t>(bits(W)) & 63u;
  const double Kd = W - kDShift;
  const double U = D - Kd * kC1;
  const double R = U - Kd * kC2;
  const double Rlo = ((U - R) - Kd * kC2) - Kd * kC3;
  const impl::QuadRow& row = impl::kEpSinCosTable[j];
  const double T0 = f64_from_bits(row.t0), T1 = f64_from_bits(row.t1);
  const double T2 = f64_from_bits(row.t2), T3 = f64_from_bits(row.t3);
  const double cB = T0 + T3;
  const double Z = R * R;
  const double S = ((((kDS9 * Z + kDS7) * Z + kDS5) * Z + kDS3) * Z) * R;
  const double C = (((kDC8 * Z + kDC6) * Z + kDC4) * Z + kDC2) * Z;
  const double h3 = T3 * R, h0 = T0 * R;
  const double u1 = T1 + h3;
  const double u2 = u1 + h0;
  const double e1 = (T1 - u1) + h3;
  const double e2 = (u1 - u2) + h0;
  const double w = cB - T1 * R;
  const double corr = Rlo * w + T2;
  const double tail = (((corr + e1) + e2) + S * cB) + C * T1;
  const double Y = u2 + tail;
  return half(static_cast<float>(Y));
}

inline int sin_h_ha_gen_body(const half* in, half* out) {
  const half x = *in;
  const uint16_t ua = bits(x) & 0x7FFF;
  if (ua >= 0x7C00) {  // Inf: x*0 in half with the domain status; NaN: x*x
    const bool inf = ua == 0x7C00;
    *out = inf ? x * h(0) : x * x;
    return inf ? impl::kStatusDomain : 0;
  }
  const half yf = ha_float_path(x);
  *out = static_cast<float>(f16_from_bits(ua)) <= kLim ? yf : ha_double_path(x);
  return 0;
}

inline int sin_h_ep_gen_body(const half* in, half* out) { return sin_h_epla_body(in, out); }
inline int sin_h_la_gen_body(const half* in, half* out) { return sin_h_epla_body(in, out); }

}  // namespace
}  // namespace sin_h_method

namespace impl {
using sin_h_method::sin_h_ep_gen_body;
using sin_h_method::sin_h_la_gen_body;
using sin_h_method::sin_h_ha_gen_body;
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
