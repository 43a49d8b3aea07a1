// Double-precision la sine and cosine: the large-argument path both share.
//
// Reduction (integer Payne-Hanek modulo 2pi): the 53-bit significand, split
// 21 + 32 bits, times the 192 bits of 1/(2pi) of the argument's exponent row
// (one row per biased exponent, so no shifting) gives the fraction of
// x/(2pi) to about 2^-139. Its top bits give the index j of the nearest
// multiple 2pi*j/512 and r_hi; the next 76 bits become two double tails, and
// the sum times 2pi (2pi in two parts, fused products) is R + Rlo, |R| <= about
// pi/512, with x = 2pi*j/512 + R + Rlo modulo 2pi.
// Reconstruction: with a row (T0 + T1, T2 + T3) of the 512-row table, the value
// T2 + (T0 + T1)*R + T2*(cos R - 1) + (T0 + T1)*(sin R - R) + T3 + Rlo*(T0 + T1 -
// R*T2), the leading product's rounding errors carried, and short polynomials
// (degree 5 for sin R - R, 6 for cos R - 1). The cosine reads row j of its
// table (T0 + T1 = -sin, T2 + T3 = cos), the sine the same table 384 rows on.
#pragma once

#include "functions/trig/trig_tables.hpp"
#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace trig_d_la {
namespace {

using impl::bits;
using impl::f64_from_bits;
using impl::fma;

constexpr double kShifter43 = f64_from_bits(0x42a8000000000000ull);  // 1.5 * 2^43
constexpr double kMinusShifter43 = f64_from_bits(0xc2a8000000000000ull);
constexpr double kTwoPiHi = f64_from_bits(0x401921fb54442d18ull);
constexpr double kTwoPiLo = f64_from_bits(0x3cb1a62633145c07ull);
constexpr double kS3 = f64_from_bits(0xbfc5555555554448ull);
constexpr double kS5 = f64_from_bits(0x3f81110fabb3551cull);
constexpr double kK4 = f64_from_bits(0x3fa5555555554ccfull);
constexpr double kK6 = f64_from_bits(0xbf56c16ab163b2d7ull);
constexpr uint64_t kSignMask = 0x8000000000000000ull;

struct Reduced {
  double R, Rlo;
  uint32_t j;
};

// x = 2pi*j/512 + R + Rlo modulo 2pi, for finite x with biased exponent of at
// least 1046 (the sign of x is kept: negative x mirrors j and R).
inline Reduced reduce(double x) {
  const uint64_t X = bits(x);
  const uint32_t e = static_cast<uint32_t>((X >> 52) & 0x7ff);
  const uint64_t H = ((X >> 32) & 0xfffff) | 0x100000;
  const uint64_t L = X & 0xffffffff;
  const impl::LaReductionRow& row = impl::kLaReduction[e];
  const uint64_t w0 = row.w0, w1 = row.w1, w2 = row.w2;
  const uint64_t w0h = w0 >> 32, w0l = w0 & 0xffffffff;
  const uint64_t w1h = w1 >> 32, w1l = w1 & 0xffffffff;
  const uint64_t w2h = w2 >> 32, w2l = w2 & 0xffffffff;
  const uint64_t p0 = H * w0, p1 = H * w1h, p2 = H * w1l, p3 = H * w2h, p4 = H * w2l;
  const uint64_t q0 = w0h * L, q1 = L * w0l, q2 = L * w1h, q3 = L * w1l, q4 = L * w2h;
  const uint64_t c3 = (p4 >> 32) + p3 + (q4 >> 32) + (q3 & 0xffffffff);
  const uint64_t c2 = (c3 >> 32) + p2 + (q3 >> 32) + (q2 & 0xffffffff);
  const uint64_t c1 = (c2 >> 32) + p1 + (q2 >> 32) + (q1 & 0xffffffff);
  const uint64_t t0 = q0 + p0 + (q1 >> 32);
  const uint64_t top = c1 + (t0 << 32);

  const uint64_t S = X & kSignMask;
  const double hi = f64_from_bits(S | 0x3ff0000000000000ull | (top >> 12));
  const double s = hi + kShifter43;
  const uint32_t j = static_cast<uint32_t>(bits(s)) & 0x1ff;
  const double r_hi = hi - (s + kMinusShifter43);
  const double mid = f64_from_bits(S | 0x3cb0000000000000ull | ((c1 & 0xfff) << 40) |
                                   ((c2 & 0xffffffff) << 8) | ((c3 >> 24) & 0xff)) -
                     f64_from_bits(S | 0x3cb0000000000000ull);
  const double lo = f64_from_bits(S | 0x3970000000000000ull | ((c3 & 0xffffff) << 28)) -
                    f64_from_bits(S | 0x3970000000000000ull);
  const double hs = r_hi + mid;
  const double hl = (mid + (r_hi - hs)) + lo;
  const double R = fma(hs, kTwoPiHi, 0.0);
  double Rlo = fma(hs, kTwoPiHi, -R);
  Rlo = fma(hs, kTwoPiLo, Rlo);
  Rlo = fma(hl, kTwoPiHi, Rlo);
  return {R, Rlo, j};
}

// The value at theta + R + Rlo from the table row (T0 + T1 the derivative's
// leading part, T2 + T3 the value at theta).
inline double reconstruct(const impl::QuadRow& row, double R, double Rlo) {
  const double T0 = f64_from_bits(row.t0), T1 = f64_from_bits(row.t1);
  const double T2 = f64_from_bits(row.t2), T3 = f64_from_bits(row.t3);
  const double F1 = fma(R, T1, T2);
  const double G = fma(T0, R, F1);
  const double E1 = fma(R, T1, T2 - F1);
  const double E2 = fma(T0, R, F1 - G);
  const double R2 = fma(R, R, 0.0);
  const double ps = fma(fma(fma(kS5, R2, kS3), R2, 0.0), R, 0.0);
  const double T01 = T0 + T1;
  const double K = fma(ps, T01, E2 + E1);
  const double pc = fma(fma(fma(kK6, R2, kK4), R2, -0.5), R2, 0.0);
  const double Lc = fma(pc, T2, K);
  const double Nc = fma(Rlo, fma(-R, T2, T01), T3);
  return G + (Lc + Nc);
}

inline double cos_large(double x) {
  const Reduced r = reduce(x);
  return reconstruct(impl::kLaCosTable[r.j], r.R, r.Rlo);
}

// sin |x| (the caller applies the sign of x).
inline double sin_large(double a) {
  const Reduced r = reduce(a);
  return reconstruct(impl::kLaCosTable[(r.j + impl::kLaSinRowOffset) & 511u], r.R, r.Rlo);
}

// ±Inf and NaN: x*0 (NaN, domain status) or x*x (NaN, no status).
inline int special(double x, double* out) {
  const bool inf = (bits(x) & ~kSignMask) == 0x7ff0000000000000ull;
  *out = x * (inf ? 0.0 : x);
  return impl::status_from_code(inf ? 1 : 0);
}

}  // namespace
}  // namespace trig_d_la
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
