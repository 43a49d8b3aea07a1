// Absolute value: per-element routines of the classic functions
// vm{s,d,c,z}Abs.
//
// Real (s, d): the argument with its sign bit cleared; a NaN keeps its
// payload, -0 gives +0.  The same routine serves every accuracy.
//
// Complex float (c): the parts are brought near 1 by a power-of-two scale
// taken from the larger magnitude's exponent field (no division), the sum of
// squares r is formed with fused operations, and sqrt(r) is taken as
// r * rsqrt(r) with one Newton correction y1 = y + (r - y*y) * rsqrt(r)/2.
// ha also carries the rounding errors of the two squares and of their sum
// into the correction.  Infinite parts give +inf, even beside a NaN.
//
// Complex double (z): a table-free fast path for sums of squares in
// [2^-67, 2^66 (1 + 2^-20)): a single-precision seed of rsqrt(s), refined by
// a Taylor polynomial of (1 + e)^(-1/2) in the seed's relative error e
// (degree 1 for ep, 3 for la, 4 for ha, which also splits the squares into
// exact halves and keeps s as hi + lo).  Everything else (zeros,
// infinities, NaNs, very large or small moduli) takes the slow path: scale
// the larger part into [4, 8), form the sum of squares in double-double
// from Veltkamp halves, seed sqrt from a 2^-11 table indexed by the top
// eight fraction bits and the exponent parity, run three Goldschmidt steps,
// add the residual correction and scale back.
//
// No input is an error: every routine returns status 0.
#pragma once

#include <cstdint>

#include "crux_core.h"
#include "scalar_bits.hpp"

namespace crux::core::fn {
inline namespace CRUX_CORE_ISA_NS {
namespace abs_detail {

// Seeds of the slow complex-double path, 517 entries:
//   [p*256 + j], p in {0, 1}, j in 0..255: the multiple of 2^-11 nearest to
//     1/sqrt((1 + j/256) * 2^p);
//   [512] 0.0, [513] 0.5, [514] 1.0 and [515] 2.0 (2^p for p = 0, 1),
//   [516] 2^27 + 1.
// Rule: q is the largest integer with q^2 (256 + j) 2^p <= 2048^2 * 256; the
// seed is q/2048, or (q+1)/2048 when (2q+1)^2 (256 + j) 2^p <= 4 * 2048^2 * 256
// (1/sqrt lies at or beyond the midpoint).  All in exact integers.
struct hypot_seed_table {
  double v[517];
};

constexpr hypot_seed_table make_hypot_seeds() {
  hypot_seed_table t{};
  constexpr uint64_t kOne = 2048ull * 2048ull * 256ull;
  for (uint64_t p = 0; p < 2; ++p)
    for (uint64_t j = 0; j < 256; ++j) {
      uint64_t x = (256 + j) << p;
      uint64_t q = 2048;
      while (q * q * x > kOne) --q;
      if ((2 * q + 1) * (2 * q + 1) * x <= 4 * kOne) ++q;
      t.v[p * 256 + j] = static_cast<double>(q) / 2048.0;
    }
  t.v[512] = 0.0;
  t.v[513] = 0.5;
  t.v[514] = 1.0;
  t.v[515] = 2.0;
  t.v[516] = 134217729.0;
  return t;
}

inline constexpr hypot_seed_table kHypotSeeds = make_hypot_seeds();

enum class accuracy { ep, la, ha };

constexpr uint32_t kFloatMaxBits = 0x7F7FFFFF;  // largest finite float
constexpr uint32_t kFloatInfBits = 0x7F800000;

// Scale of the complex-float path from the larger magnitude M (pattern P):
// 2^(126-E) for exponent field E < 128, 2^(128-E) otherwise, so s*M lies in
// [0.5, 1) or [2, 4) and s stays normal.
inline uint32_t cabs_scale_bits(uint32_t P) { return (((P >> 6) & 0x01000000) | 0x7E800000) - (P & 0x7F800000); }

template <accuracy Acc>
inline float cabs(float a, float b) {
  uint32_t A = bits(a) & 0x7FFFFFFF, B = bits(b) & 0x7FFFFFFF;
  if (A > kFloatMaxBits || B > kFloatMaxBits) {
    // An infinite part wins over a NaN.
    if (A == kFloatInfBits || B == kFloatInfBits) return float_from_bits(kFloatInfBits);
    return a + b;
  }
  float fa = float_from_bits(A), fb = float_from_bits(B);
  float M = A >= B ? fa : fb;
  float m = A >= B ? fb : fa;
  uint32_t sb = cabs_scale_bits(bits(M));
  float s = float_from_bits(sb);
  float s_inv = float_from_bits(0x7F000000 - sb);
  float X = fma(M, s, 0.0f);
  float Y = fma(m, s, 0.0f);
  float r, d_extra;
  if constexpr (Acc == accuracy::ha) {
    float p1 = fma(X, X, 0.0f), p2 = fma(Y, Y, 0.0f);
    float e1 = fma(X, X, -p1), e2 = fma(Y, Y, -p2);  // exact errors of the squares
    r = fma(p2, 1.0f, p1);
    float t = fma(r, 1.0f, -p1);
    float e3 = fma(p2, 1.0f, -t);  // error of the sum
    d_extra = (e2 + e1) + e3;
  } else {
    float q = fma(Y, Y, 0.0f);
    r = fma(X, X, q);
    d_extra = 0.0f;
  }
  if (r == 0.0f) return 0.0f;  // both parts zero
  float r0 = 1.0f / __builtin_sqrtf(r);
  float y = fma(r, r0, 0.0f);
  float g = fma(r0, 0.5f, 0.0f);
  float d = fma(y, -y, r);
  if constexpr (Acc == accuracy::ha) d = d + d_extra;
  float y1 = fma(g, d, y);
  return fma(y1, s_inv, 0.0f);
}

// Veltkamp split of x into a 26-bit head and the exact tail.
inline void split(double x, double& hi, double& lo) {
  double u = fma(x, 134217729.0, 0.0);
  double w = fma(u, 1.0, -x);
  hi = fma(u, 1.0, -w);
  lo = fma(x, 1.0, -hi);
}

constexpr uint64_t kFractionMask = 0x000FFFFFFFFFFFFFull;

// The slow complex-double path (same for every accuracy).
inline double zabs_slow(double a, double b) {
  bool a_special = exponent_field(a) == 0x7FF;
  bool b_special = exponent_field(b) == 0x7FF;
  if (a_special) {
    if (!b_special) return a * a;                      // NaN or +inf
    if ((bits(a) & kFractionMask) == 0) return a * a;  // a infinite: +inf
    if ((bits(b) & kFractionMask) == 0) return b * b;  // b infinite: +inf
    return a * b;                                      // both NaN
  }
  if (b_special) return b * b;
  if (a == 0.0 && b == 0.0) return 0.0;

  double fa = double_from_bits(bits(a) & 0x7FFFFFFFFFFFFFFFull);
  double fb = double_from_bits(bits(b) & 0x7FFFFFFFFFFFFFFFull);
  double M = fa >= fb ? fa : fb;
  double m = fa >= fb ? fb : fa;
  int32_t E = static_cast<int32_t>(exponent_field(M));
  // sigma = 2^(1025-E) puts M into [4, 8); for E < 25 use 2^(1002-E), which
  // stays finite down to the smallest subnormal.
  int32_t k = E < 25 ? -E - 23 : -E;
  double sigma = double_from_bits(static_cast<uint64_t>(k & 0x7FF) << 52);
  double X = M * sigma;
  double Y = m * sigma;

  double Xh, Xl, Yh, Yl;
  split(X, Xh, Xl);
  if (exponent_field(X) - exponent_field(Y) > 6) {  // unsigned: Y far below X
    Yh = 0.0;
    Yl = Y;
  } else {
    split(Y, Yh, Yl);
  }
  double Shi = Xh * Xh + Yh * Yh;
  double Slo = Yh * Yl + (Xl * (X + Xh) + Yl * Y);
  double S = Shi + Slo;

  int32_t Es = static_cast<int32_t>(exponent_field(S)) - 1023;
  int32_t p = Es & 1;
  int32_t h = Es >> 1;
  double F = double_from_bits((bits(S) & 0x800FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);  // in [1, 2)
  double T0 = kHypotSeeds.v[p * 256 + static_cast<int32_t>((bits(S) >> 44) & 0xFF)];
  double T1 = kHypotSeeds.v[514 + p];

  // Goldschmidt: x -> sqrt(F 2^p), g -> 1 / (2 x).
  double x = (T1 * F) * T0;
  double g = T0 * 0.5;
  for (int i = 0; i < 3; ++i) {
    double r = 0.5 - x * g;
    double g_next = r * g + g;
    double x_next = r * x + x;
    g = g_next;
    x = x_next;
  }
  double Hh, Hl;
  split(x, Hh, Hl);
  double J = double_from_bits((static_cast<uint64_t>(static_cast<int64_t>(1023 - (Es & 0x7FE))) << 52) &
                              0x7FF0000000000000ull);  // 2^(-2h)
  double rho = Slo * J + (((Shi * J - Hh * Hh) - 2.0 * Hh * Hl) - Hl * Hl);
  double R = rho * g + x;
  double two_h = double_from_bits(static_cast<uint64_t>(static_cast<int64_t>(h + 1023)) << 52);
  double sigma_inv = double_from_bits((static_cast<uint64_t>(static_cast<int64_t>(2046 - k)) << 52) &
                                      0x7FF0000000000000ull);
  return (R * two_h) * sigma_inv;
}

template <accuracy Acc>
inline double zabs(double a, double b) {
  double s, hi = 0.0, lo = 0.0;
  if constexpr (Acc == accuracy::ha) {
    double fa = double_from_bits(bits(a) & 0x7FFFFFFFFFFFFFFFull);
    double fb = double_from_bits(bits(b) & 0x7FFFFFFFFFFFFFFFull);
    double M = fb > fa ? fb : fa;
    double m = fb > fa ? fa : fb;
    // Heads keep the exponent and six fraction bits, so their squares and
    // the products below are exact; m is split only when within about 2^6
    // of M.
    double Mh = double_from_bits(bits(M) & 0x7FFFC00000000000ull);
    double Ml = M - Mh;
    double mh = static_cast<int32_t>(high_word(M) - high_word(m)) < 0x600001
                    ? double_from_bits(bits(m) & 0x7FFFC00000000000ull)
                    : 0.0;
    double ml = m - mh;
    hi = fma(mh, mh, fma(Mh, Mh, 0.0));
    lo = fma(ml, mh, fma(ml, m, fma(M + Mh, Ml, 0.0)));
    s = hi + lo;
  } else {
    s = fma(a, a, fma(b, b, 0.0));
  }
  // Fast range 2^-67 <= s < 2^66 (1 + 2^-20): no zero, subnormal, huge,
  // infinite or NaN sum.
  bool fast = high_word(s) - 0x3BC00000u < 0x08500001u;
  double v = fast ? s : 1.0;
  double r0 = static_cast<double>(1.0f / __builtin_sqrtf(static_cast<float>(v)));
  double r2 = fma(r0, r0, 0.0);
  double e = Acc == accuracy::ha ? fma(lo, r2, fma(hi, r2, -1.0)) : fma(v, r2, -1.0);
  double P;
  if constexpr (Acc == accuracy::ep) {
    P = fma(0.375, e, -0.5);
  } else if constexpr (Acc == accuracy::la) {
    P = fma(fma(fma(0.2734375, e, -0.3125), e, 0.375), e, -0.5);
  } else {
    P = fma(fma(fma(fma(-0.24609375, e, 0.2734375), e, -0.3125), e, 0.375), e, -0.5);
  }
  double c = fma(fma(fma(P, e, 0.0), r0, 0.0), v, 0.0);
  double result = Acc == accuracy::ha ? fma(hi, r0, fma(lo, r0, c)) : fma(v, r0, c);
  return fast ? result : zabs_slow(a, b);
}

}  // namespace abs_detail

inline int abs_s(const float* x, float* r) {
  *r = float_from_bits(bits(*x) & 0x7FFFFFFFu);
  return 0;
}

inline int abs_d(const double* x, double* r) {
  *r = double_from_bits(bits(*x) & 0x7FFFFFFFFFFFFFFFull);
  return 0;
}

inline int abs_c_ep(const _CRUX_Complex8* x, float* r) {
  *r = abs_detail::cabs<abs_detail::accuracy::ep>(x->real, x->imag);
  return 0;
}

inline int abs_c_ha(const _CRUX_Complex8* x, float* r) {
  *r = abs_detail::cabs<abs_detail::accuracy::ha>(x->real, x->imag);
  return 0;
}

inline int abs_z_ep(const _CRUX_Complex16* x, double* r) {
  *r = abs_detail::zabs<abs_detail::accuracy::ep>(x->real, x->imag);
  return 0;
}

inline int abs_z_la(const _CRUX_Complex16* x, double* r) {
  *r = abs_detail::zabs<abs_detail::accuracy::la>(x->real, x->imag);
  return 0;
}

inline int abs_z_ha(const _CRUX_Complex16* x, double* r) {
  *r = abs_detail::zabs<abs_detail::accuracy::ha>(x->real, x->imag);
  return 0;
}

}  // namespace CRUX_CORE_ISA_NS
}  // namespace crux::core::fn
