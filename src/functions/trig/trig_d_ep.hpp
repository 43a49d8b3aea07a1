// Double-precision ep sine and cosine: the reductions and the final table
// step both share (the arguments beyond their moderate paths).
//
// Cody-Waite by pi/4 (|x| < 2^30): the even multiple n of pi/4 nearest below
// |x|*4/pi + 1 is subtracted with pi/4 in five parts (the first four exact in
// n*Qi), head and tail carried, giving R + Rlo and the signed quarter-turn
// count q.
// Payne-Hanek in double arithmetic (|x| >= 2^30): |x|*2^-200, split 26 + 27
// bits, times 25-bit pieces of 4/pi*2^200 (every product exact); whole turns
// (multiples of 8) and the integer part are taken off as they appear, the
// fraction is summed as head and tail and multiplied by pi/4 in two parts.
// Final step: R*32/pi is rounded to N, R - N*pi/32 (three parts) is rh + rl,
// and with row i = N + 16q (+ 16 more for the cosine, a quarter turn) of the
// 64-row table of sines and cosines of multiples of pi/32, sin(theta + rh +
// rl) = sin theta + cos theta*rh + ... is formed with Taylor polynomials of
// degree 9 (sine) and 8 (cosine), to full double accuracy.
// Steps written muladd in the method are a separately rounded product and
// sum here, in the host and the device copies alike.
#pragma once

#include "functions/trig/trig_tables.hpp"
#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace trig_d_ep {
namespace {

using impl::bits;
using impl::f64_from_bits;

constexpr double kFourOverPi = f64_from_bits(0x3ff45f306dc9c883ull);
constexpr double kQ1 = f64_from_bits(0x3fe921fa00000000ull);
constexpr double kQ2 = f64_from_bits(0x3ea5444300000000ull);
constexpr double kQ3 = f64_from_bits(0xbd373dca00000000ull);
constexpr double kQ4 = f64_from_bits(0xbbf3b39a00000000ull);
constexpr double kQ5 = f64_from_bits(0x3a845c06e0e68948ull);
constexpr double kSplitter26 = f64_from_bits(0x4198000000000000ull);  // 1.5 * 2^26
constexpr double kPiO4Head = f64_from_bits(0x3fe921fb40000000ull);
constexpr double kPiO4Tail = f64_from_bits(0x3e64442d18469899ull);
constexpr double k32OverPi = f64_from_bits(0x40245f306dc9c883ull);
constexpr double kShifter52 = f64_from_bits(0x4338000000000000ull);
constexpr double kD1 = f64_from_bits(0x3fb921fb54400000ull);
constexpr double kD2 = f64_from_bits(0x3d90b4611a600000ull);
constexpr double kD3 = f64_from_bits(0x3b63198a2e037073ull);
constexpr double kG3 = f64_from_bits(0xbfc5555555555555ull);
constexpr double kG5 = f64_from_bits(0x3f81111111111111ull);
constexpr double kG7 = f64_from_bits(0xbf2a01a01a01a01aull);
constexpr double kG9 = f64_from_bits(0x3ec71de3a556c734ull);
constexpr double kH4 = f64_from_bits(0x3fa5555555555555ull);
constexpr double kH6 = f64_from_bits(0xbf56c16c16c16c17ull);
constexpr double kH8 = f64_from_bits(0x3efa01a01a01a01aull);

// a*b + c as a rounded product and a rounded sum.
inline double muladd(double a, double b, double c) { return a * b + c; }
inline double red(uint32_t i) { return f64_from_bits(impl::kEpReduction[i]); }

struct Reduced {
  double R, Rlo;
  int32_t q;
};

// Cody-Waite reduction by pi/4 of a = |x|, 2^23 < a < 2^30; sigma is the sign
// bit of x.
inline Reduced cody_waite(double a, uint32_t sigma) {
  const double s = red(2 + sigma);
  const double y = a * kFourOverPi;
  const uint64_t Y = bits(y);
  const uint32_t ey = static_cast<uint32_t>((Y >> 52) & 0x7ff);
  const uint32_t v = 0x80000000u | static_cast<uint32_t>((Y >> 21) & 0x7fffffff);
  const uint32_t sh = 1054u - ey;  // 1..8 on this path
  const uint32_t k = sh < 32u ? v >> sh : 0u;
  const uint32_t n = k + (k & 1u);
  const int32_t q = static_cast<int32_t>(((k + 1u) >> 1) * (1u - 2u * sigma));
  const double dn = static_cast<double>(n);
  double S = a - dn * kQ1;
  double P = dn * kQ2;
  double S0 = S;
  S = S0 - P;
  const double e2 = (S0 - S) - P;
  P = dn * kQ3;
  S0 = S;
  S = S0 - P;
  const double e3 = (S0 - S) - P;
  double E = e2 + e3;
  S0 = S;
  S = S0 + E;
  E = E + (S0 - S);
  P = dn * kQ4;
  S0 = S;
  S = S0 - P;
  E = E + ((S0 - S) - P);
  const double lo = E - dn * kQ5;
  const double R = s * S + s * lo;
  const double Rlo = (s * S - R) + s * lo;
  return {R, Rlo, q};
}

// The shift of the integer-part extraction in the Payne-Hanek reduction
// (1075 - the biased exponent of Z); 20..51 for every argument of the path.
inline uint32_t integer_shift(double Z) { return 1075u - static_cast<uint32_t>((bits(Z) >> 52) & 0x7ff); }

// Payne-Hanek reduction of a = |x| >= 2^30 (finite); sigma is the sign bit.
// When w is given, the integer-part shift is stored there.
inline Reduced payne_hanek(double a, uint32_t sigma, uint32_t* w_out = nullptr) {
  const double s = red(2 + sigma);
  const uint64_t A = bits(a);
  const uint32_t e = static_cast<uint32_t>(A >> 52);
  const double xs = f64_from_bits((A & 0x000fffffffffffffull) | ((A + 0x7380000000000000ull) & 0x7ff0000000000000ull));
  const double xh = f64_from_bits(bits(xs) & 0x7ffffffff8000000ull);
  const double xl = xs - xh;
  const uint32_t j = e - 1052u;
  const uint32_t m = (j * 83886u) >> 21;
  const uint32_t sh = j - 25u * m;  // 1..25
  const uint32_t base = 20u + (m < 39u ? m : 39u);
  double c[9];
  for (uint32_t i = 0; i < 9; ++i) c[i] = red(base + i);

  double S = xl * c[0];
  double P = c[1] * xh;
  double S0 = S;
  S = S0 + P;
  double E = (S0 - S) + P;
  double Z = S + E;
  S = S - f64_from_bits(bits(Z) & (~0ull << ((38u - sh) & 63u)));
  P = xl * c[1];
  S0 = S;
  S = S0 + P;
  E = E + ((S0 - S) + P);
  P = c[2] * xh;
  S0 = S;
  S = S0 + P;
  E = E + ((S0 - S) + P);
  Z = ((S + E) + xl * c[2]) + c[3] * xh;
  const uint32_t w = integer_shift(Z);
  if (w_out) *w_out = w;
  const uint64_t K = w < 64u ? (bits(Z) | 0x0010000000000000ull) >> w : 0u;
  const uint32_t k = static_cast<uint32_t>(K);
  S = S - f64_from_bits(w < 64u ? bits(Z) & (~0ull << w) : 0u);
  S0 = S;
  S = S0 + E;
  E = E + (S0 - S);
  S = S + red(static_cast<uint32_t>(K & 1u));
  const int32_t q = static_cast<int32_t>(((k + 1u) >> 1) * (1u - 2u * sigma));
  const double terms[8] = {xl * c[2], c[3] * xh, xl * c[3], c[4] * xh, xl * c[4], c[5] * xh,
                           muladd(xl, c[5], c[6] * xh), muladd(xl, c[6], c[7] * xh)};
  for (double t : terms) {
    S0 = S;
    S = S0 + t;
    E = E + ((S0 - S) + t);
  }
  P = muladd(xl, c[7], c[8] * xh);
  S0 = S;
  S = S0 + P;
  const double T = S * kSplitter26;
  const double Sh = (S + T) - T;
  const double Sl = (S0 - Sh) + P;
  const double L = E + Sl;
  const double U = Sh + L;
  const double lo = muladd(L, kPiO4Head, U * kPiO4Tail);
  const double hi = Sh * kPiO4Head;
  const double R0 = hi + lo;
  const double Rl0 = lo + (hi - R0);
  return {s * R0, s * Rl0, q};
}

// sin(theta + rh + rl) with theta the angle of row (i + kRowOffset) mod 64:
// the cosine passes 16 (a quarter turn), the sine 0.
template <uint32_t kRowOffset>
inline double final_step(const Reduced& r) {
  const uint32_t f = (static_cast<uint32_t>(r.q) << 4) & 48u;
  const double t = r.R * k32OverPi + kShifter52;
  const double N = t + (-kShifter52);
  const uint32_t i = static_cast<uint32_t>(bits(t)) + f;
  const double r1 = r.R - N * kD1;
  const double rh = r1 - N * kD2;
  const double rl = (((r1 - rh) - N * kD2) - N * kD3) + r.Rlo;
  const double r2 = rh * rh;
  const double ps = (muladd(muladd(muladd(r2, kG9, kG7), r2, kG5), r2, kG3) * r2) * rh;
  const impl::QuadRow& row = impl::kEpSinCosTable[(i + kRowOffset) & 63u];
  const double C0 = f64_from_bits(row.t0), C1 = f64_from_bits(row.t1);
  const double C2 = f64_from_bits(row.t2), C3 = f64_from_bits(row.t3);
  const double cs = C0 + C3;
  const double A = ps * cs;
  const double pc = muladd(muladd(muladd(r2, kH8, kH6), r2, kH4), r2, -0.5) * r2;
  const double B = pc * C1;
  const double t1 = C3 * rh;
  const double t2 = C0 * rh;
  const double s1 = C1 + t1;
  const double s2 = s1 + t2;
  const double dv = muladd(-C1, rh, cs);
  const double D = muladd(rl, dv, C2);
  const double e1 = (C1 - s1) + t1;
  const double e2 = (s1 - s2) + t2;
  return s2 + ((((D + e1) + e2) + A) + B);
}

// The arguments beyond the moderate path: finite x with 2^23 < |x|; the
// caller has handled Inf and NaN.
template <uint32_t kRowOffset>
inline double beyond_moderate(double x) {
  const uint64_t ax = bits(x) & 0x7fffffffffffffffull;
  const uint32_t sigma = static_cast<uint32_t>(bits(x) >> 63);
  const double a = f64_from_bits(ax);
  const Reduced r = ax < 0x41d0000000000000ull ? cody_waite(a, sigma) : payne_hanek(a, sigma);
  return final_step<kRowOffset>(r);
}

// ±Inf and NaN: x*0 (NaN, domain status) or x*x (NaN, no status).
inline int special(double x, double* out) {
  const bool inf = (bits(x) & 0x7fffffffffffffffull) == 0x7ff0000000000000ull;
  *out = x * (inf ? 0.0 : x);
  return impl::status_from_code(inf ? 1 : 0);
}

}  // namespace
}  // namespace trig_d_ep
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
