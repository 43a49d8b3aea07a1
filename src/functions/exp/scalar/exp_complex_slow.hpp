// Slow path of the "ep" and "la" complex exponentials: every argument that
// their fast path does not take, special values included, computed in double
// precision (the complex float functors widen, compute here and round each
// component once at the end).
//
//  - exp_scalar(x): real e^x. x = N*ln2/64 + r, N from a shifter; a degree-5
//    polynomial gives e^r - 1; 2^(j/64) comes as a (hi, lo) pair from a table;
//    results that fall into the subnormal range are rounded there once.
//  - sincos_scalar(x): sin and cos with an exact reduction for every finite x:
//    none below 2^17, Cody-Waite by pi/2 in four or five parts below 2^30,
//    Payne-Hanek with 25-bit pieces of 4/pi above. The reduced argument is
//    split again by pi/32 and evaluated from a 64-row table of sin and cos of
//    j*pi/32 plus short Taylor polynomials.
//  - complex_exp_slow_path(x, y): e^x*(cos y + i sin y) and the special
//    values of every zero, infinite or NaN combination.
//
// Each functor source includes this header and so holds a private copy of the
// helpers and tables (internal linkage), keeping its device image
// self-contained.
#pragma once

#include "functions/exp/scalar/exp_impl.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar::impl {
namespace {

// 2^1023 and 2^-1022, read as two doubles: squaring gives +inf or +0.
static constexpr uint32_t _BIG_SMALL[4] = {0u, 0x7FE00000u, 0u, 0x00100000u};

// hi_j = RN(2^(j/64)), lo_j = RN(2^(j/64)/hi_j - 1), interleaved
// (regenerate: tools/exp/gen_exp_tables.py).
static constexpr _zop_dp_union_t _zopdExpHATab[128] = {
#include "functions/exp/scalar/exp_slow_exp_table.inc"
};

// Rows (A, B, L, D) for j*pi/32: sin = B + L, cos = D + A
// (regenerate: tools/exp/gen_exp_tables.py).
static constexpr _zop_dp_union_t _trxdSinCosHATab[256] = {
#include "functions/exp/scalar/exp_slow_sincos_table.inc"
};

// 0, -1 (octant parity), +1, -1 (sign), unused 4..19, then 0 and the 25-bit
// pieces of 4/pi*2^200 (regenerate: tools/exp/gen_exp_tables.py).
static constexpr _zop_dp_union_t __internal_ReductionTab[70] = {
#include "functions/exp/scalar/exp_slow_reduction_table.inc"
};

inline double d(uint64_t u) { return f64_from_bits(u); }

// Multiply-add that the device may fuse; here product and sum round apart.
inline double madd(double a, double b, double c) { return a * b + c; }

inline double exp_scalar(double x) {
  const uint32_t e = exponent_field(x);
  if (e == 0x7FFu) {
    if (bits(x) == 0xFFF0000000000000ull) return 0.0;  // -inf
    return x * x;                                       // +inf, NaN
  }
  if (e <= 0x3CAu) return x + 1.0;                      // |x| < 2^-52
  if (x > d(0x40862E42FEFA39EFull)) return __builtin_inf();
  if (x < d(0xC0874910D52D3051ull)) return 0.0;

  constexpr double kShifter = 0x1.8p52;
  const double t = x * d(0x40571547652B82FEull);        // 64/ln2
  const double big = t + kShifter;
  const double n = big - kShifter;
  const uint32_t w = low_word(big);
  const uint32_t j = w & 63u;
  const uint32_t m = w >> 6;
  const double r = (x - n * d(0x3F862E42FEFA0000ull)) - n * d(0x3D1CF79ABC9E3B3Aull);
  double q = madd(r, d(0x3F56C16A1C2A3FFDull), d(0x3F8111123AAF20D3ull));
  q = madd(q, r, d(0x3FA5555555558FCCull));
  q = madd(q, r, d(0x3FC55555555548F8ull));
  q = madd(q, r, 0.5);
  q = q * r;
  const double p = madd(q, r, r);                        // e^r - 1
  const double hi = f64_from_bits(_zopdExpHATab[2 * j].w);
  const double lo = f64_from_bits(_zopdExpHATab[2 * j + 1].w);
  const double v = (p + lo) * hi;

  if (x >= d(0xC086232BDD7ABCD2ull)) {                   // normal result
    const double u = v + hi;
    if ((w & 0x1FFC0u) == 0x10000u) return (u * d(0x7FE0000000000000ull)) * 2.0;  // 2^1024
    return u * f64_from_bits(static_cast<uint64_t>((m + 0x3FFu) & 0x7FFu) << 52);
  }
  // Subnormal or zero: scale by 2^60 first so that the final step rounds once.
  const uint32_t g = (m + 0x43Bu) & 0x7FFu;
  const double s = f64_from_bits(static_cast<uint64_t>(g) << 52);
  const double a = v * s;
  const double b = hi * s;
  const double sum = b + a;
  constexpr double kTwoM60 = 0x1p-60;
  if (g < 51u) return sum * kTwoM60;
  double l = (b - sum) + a;
  const double sig = sum * d(0x41F8000000000000ull);
  const double h = (sum + sig) - sig;
  l = (sum - h) + l;
  return h * kTwoM60 + l * kTwoM60;
}

// Value of table row (A, B, L, D) at the offset r + r_lo: sin(j*pi/32 + r).
inline double sincos_row(uint32_t row, double r, double r_lo, double sig_s, double sig_c) {
  const double a = f64_from_bits(_trxdSinCosHATab[4 * row + 0].w);
  const double b = f64_from_bits(_trxdSinCosHATab[4 * row + 1].w);
  const double l = f64_from_bits(_trxdSinCosHATab[4 * row + 2].w);
  const double dd = f64_from_bits(_trxdSinCosHATab[4 * row + 3].w);
  const double c = a + dd;
  const double s1 = b + dd * r;
  const double e1 = (b - s1) + dd * r;
  const double s2 = s1 + a * r;
  const double e2 = (s1 - s2) + a * r;
  const double l0 = madd(r_lo, madd(-b, r, c), l);
  return s2 + ((((l0 + e1) + e2) + sig_s * c) + sig_c * b);
}

// Subtracts a from h, returning the exact error of the step in err.
inline double sub_with_error(double h, double a, double* err) {
  const double h2 = h - a;
  *err = (h - h2) - a;
  return h2;
}

// Adds a to s, accumulating the rounding error into err.
inline double add_with_error(double s, double a, double* err) {
  const double s2 = s + a;
  *err = *err + ((s - s2) + a);
  return s2;
}

inline void sincos_scalar(double x, double* s, double* c) {
  const uint64_t ax_bits = bits(x) & 0x7FFFFFFFFFFFFFFFull;
  if (ax_bits == 0x7FF0000000000000ull) {  // +-inf: invalid
    *s = *c = x * 0.0;
    return;
  }
  if (ax_bits > 0x7FF0000000000000ull) {   // NaN
    *s = *c = x * x;
    return;
  }
  const double ax = fabs(x);
  if (ax_bits <= 0x302FFFFFFFFFFFFFull) {  // |x| < 2^-252: sin x = x, cos x = 1 - |x|
    if (x != 0.0) {
      *s = fma(x, d(0x4360000000000000ull), -x) * d(0x3C80000000000000ull);
      *c = 1.0 - ax;
    } else {
      *s = x;
      *c = 1.0;
    }
    return;
  }
  const uint32_t neg = static_cast<uint32_t>(bits(x) >> 63);
  double X = x, X_lo = 0.0;
  uint32_t q = 0;
  if (ax_bits <= 0x40FFFFFFFFFFFFFFull) {
    // |x| < 2^17: evaluated directly.
  } else if (ax_bits < 0x41D0000000000000ull) {
    // Cody-Waite: subtract an even number of octants, Q8*pi/4.
    const double y = ax * d(0x3FF45F306DC9C883ull);  // 4/pi
    const uint64_t yb = bits(y);
    const uint32_t top = static_cast<uint32_t>(((yb & 0x000FFFFFFFFFFFFFull) | 0x0010000000000000ull) >> 21);
    const uint32_t f = top >> (1054u - exponent_field(y));
    const double q8 = static_cast<double>(f + (f & 1u));
    q = (f + 1u) >> 1;
    if (neg) q = 0u - q;
    double h, lo;
    if (ax_bits < 0x4160000000000000ull) {
      double e2, e3;
      h = ax - q8 * d(0x3FE921FB54000000ull);
      h = sub_with_error(h, q8 * d(0x3E010B4612000000ull), &e2);
      h = sub_with_error(h, q8 * d(0xBC2676733C000000ull), &e3);
      lo = (e2 + e3) - q8 * d(0x3A61701B839A2520ull);
    } else {
      double e2, e3, e4;
      h = ax - q8 * d(0x3FE921FA00000000ull);
      h = sub_with_error(h, q8 * d(0x3EA5444300000000ull), &e2);
      h = sub_with_error(h, q8 * d(0xBD373DCA00000000ull), &e3);
      const double sig = e2 + e3;
      const double h2 = h + sig;
      const double e = sig + (h - h2);
      h = h2;
      h = sub_with_error(h, q8 * d(0xBBF3B39A00000000ull), &e4);
      lo = (e + e4) - q8 * d(0x3A845C06E0E68948ull);
    }
    const double sign = f64_from_bits(__internal_ReductionTab[2 + neg].w);
    h = h * sign;
    lo = lo * sign;
    X = h + lo;
    X_lo = (h - X) + lo;
  } else {
    // Payne-Hanek: |x|*2^-200 times 25-bit pieces of 4/pi*2^200, keeping
    // only the fraction of the octant count that matters.
    const uint32_t e = exponent_field(ax);
    const double xp = f64_from_bits(ax_bits - (static_cast<uint64_t>(200) << 52));
    const double xh = f64_from_bits(bits(xp) & ~((1ull << 27) - 1));
    const double xl = xp - xh;
    const uint32_t i = ((e - 1052u) * 83886u) >> 21;
    const uint32_t k = (e - 1052u) - 25u * i;
    const _zop_dp_union_t* P = __internal_ReductionTab + 20 + i;

    double S = xl * f64_from_bits(P[0].w);
    double err = 0.0;
    {
      const double a = xh * f64_from_bits(P[1].w);
      const double s2 = S + a;
      err = (S - s2) + a;
      S = s2;
    }
    // Whole multiples of eight octants do not change sine and cosine.
    const double v = S + err;
    const double V = f64_from_bits(bits(v) & ~((1ull << (38u - k)) - 1));
    S = S - V;
    S = add_with_error(S, xl * f64_from_bits(P[1].w), &err);
    S = add_with_error(S, xh * f64_from_bits(P[2].w), &err);
    double w = S + err;
    const double c3 = xl * f64_from_bits(P[2].w);
    w = w + c3;
    const double c4 = xh * f64_from_bits(P[3].w);
    w = w + c4;
    // Integer part of w (the octant count) leaves S. Below 1 it is 0; the
    // pattern shift would otherwise take exponent bits for integer bits.
    const uint32_t ew = exponent_field(w);
    uint64_t I = 0;
    if (ew >= 1023u) {
      const uint32_t sig = 1075u - ew;
      I = bits(w) >> sig;
      S = S - f64_from_bits(I << sig);
    }
    {
      const double s2 = S + err;
      err = err + (S - s2);
      S = s2;
    }
    S = S + f64_from_bits(__internal_ReductionTab[I & 1u].w);  // odd count: one octant back
    q = (static_cast<uint32_t>(I) + 1u) >> 1;
    if (neg) q = 0u - q;
    S = add_with_error(S, c3, &err);
    S = add_with_error(S, c4, &err);
    S = add_with_error(S, xl * f64_from_bits(P[3].w), &err);
    S = add_with_error(S, xh * f64_from_bits(P[4].w), &err);
    S = add_with_error(S, xl * f64_from_bits(P[4].w), &err);
    S = add_with_error(S, xh * f64_from_bits(P[5].w), &err);
    S = add_with_error(S, madd(xl, f64_from_bits(P[5].w), xh * f64_from_bits(P[6].w)), &err);
    S = add_with_error(S, madd(xl, f64_from_bits(P[6].w), xh * f64_from_bits(P[7].w)), &err);
    const double a = madd(xl, f64_from_bits(P[7].w), xh * f64_from_bits(P[8].w));
    const double s_old = S;
    const double s_new = S + a;
    const double sig = s_new * d(0x4198000000000000ull);
    const double H = (s_new + sig) - sig;
    const double L = err + ((s_old - H) + a);
    const double Z = H + L;
    const double r_lo = madd(L, d(0x3FE921FB40000000ull), Z * d(0x3E64442D18469899ull));
    const double r_hi = H * d(0x3FE921FB40000000ull);
    const double sign = f64_from_bits(__internal_ReductionTab[2 + neg].w);
    double xr = r_hi + r_lo;
    double xr_lo = r_lo + (r_hi - xr);
    X = xr * sign;
    X_lo = xr_lo * sign;
  }
  const uint32_t q16 = (q << 4) & 48u;

  constexpr double kShifter = 0x1.8p52;
  const double T = X * d(0x40245F306DC9C883ull) + kShifter;  // 32/pi
  const double N = T - kShifter;
  const uint32_t n = low_word(T) + q16;
  const double r0 = X - N * d(0x3FB921FB54400000ull);
  const double r = r0 - N * d(0x3D90B4611A600000ull);
  const double r_lo = (((r0 - r) - N * d(0x3D90B4611A600000ull)) - N * d(0x3B63198A2E037073ull)) + X_lo;
  const double z = r * r;
  const double sig_s =
      madd(madd(madd(z, d(0x3EC71DE3A556C734ull), d(0xBF2A01A01A01A01Aull)), z, d(0x3F81111111111111ull)), z,
           d(0xBFC5555555555555ull)) *
      z * r;
  const double sig_c =
      madd(madd(madd(z, d(0x3EFA01A01A01A01Aull), d(0xBF56C16C16C16C17ull)), z, d(0x3FA5555555555555ull)), z,
           -0.5) *
      z;
  *s = sincos_row(n & 63u, r, r_lo, sig_s, sig_c);
  *c = sincos_row((n + 16u) & 63u, r, r_lo, sig_s, sig_c);
}

inline bool is_finite(double v) { return exponent_field(v) != 0x7FFu; }
inline bool is_nan(double v) { return v != v; }

// e^(x + iy) for the slow path. kFloat selects the float data rules: the
// large-x threshold (|x| >= 512 instead of 2048) and the NaN expressions.
template <bool kFloat>
inline void complex_exp_slow_path(double x, double y, double* re, double* im) {
  const bool x_fin_nz = is_finite(x) && x != 0.0;
  const bool y_fin = is_finite(y);
  if (x_fin_nz && y_fin && y != 0.0) {
    double s, c;
    sincos_scalar(y, &s, &c);
    bool big;
    if constexpr (kFloat) {
      big = exponent_field(static_cast<float>(x)) >= 136u;  // |x| >= 512
    } else {
      big = (high_word(x) & 0x7FE00000u) > 0x40900000u;     // |x| >= 2048
    }
    if (big) {
      const uint32_t* g_words = _BIG_SMALL + 2 * (bits(x) >> 63);
      const double g = f64_from_words(g_words[1], g_words[0]);
      const double gg = g * g;  // +inf or +0
      *re = gg * c;
      *im = gg * s;
    } else {
      const double e = exp_scalar(x);
      *re = e * c;
      *im = e * s;
    }
    return;
  }
  if (y == 0.0) {
    *re = exp_scalar(x);
    *im = y;
    return;
  }
  if (y_fin) {  // finite non-zero y, x zero, infinite or NaN
    double s, c;
    sincos_scalar(y, &s, &c);
    const double e = exp_scalar(x);
    *re = e * c;
    *im = e * s;
    return;
  }
  // y is +-inf or NaN.
  if (is_finite(x)) {
    if constexpr (kFloat) {
      *re = 0.0 * y;
      *im = 0.0 * y;
    } else {
      *re = y * -0.0;
      *im = y * -0.0;
    }
  } else if (is_nan(x)) {
    if constexpr (kFloat) {
      *re = x * x;
      *im = x * x * x;
    } else {
      *re = x * x;
      *im = x * x;
    }
  } else if (x > 0.0) {  // +inf
    *re = x;
    *im = y - y;
  } else {               // -inf
    *re = 0.0;
    *im = is_nan(y) ? 0.0 : copysign(0.0, y);
  }
}

}  // namespace
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar::impl
