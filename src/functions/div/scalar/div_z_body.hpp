// Complex double division, y = a / b: the inline bodies.  a = ar + i ai,
// b = br + i bi.  All three evaluate the textbook quotient
// ((ar br + ai bi) + i (ai br - ar bi)) / |b|^2 with one division (the
// reciprocal of |b|^2); they differ in how intermediate overflow and
// underflow are kept away.  x (x) y below is fma(x, y, +0): an exact zero
// product is +0.  lo(x, y, h) = fma(x, y, -h) is the exact error of h.
//
// ep (branch-free, no special values, status 0): every part is scaled to
// about 1 by a power of two q(x) = 2^(1023 - e(x)), e(x) its exponent field
// clamped to [1, 2045], p(x) = 1/q(x); the products of the scaled parts with
// their errors are combined under scale factors p(x) p(w) m^2 (m the inverse
// scale of b's larger part), formed in split halves so that nothing
// overflows early, and a common scale per result part.  A term whose product
// and error are both exactly zero contributes +0 and takes no part in the
// choice of that common scale: otherwise an infinite scale factor of a zero
// term (a zero part of b against a large part of a) would turn a finite
// quotient part into NaN.  Where a non-zero term's scale factor leaves the
// double range all the same (parts of very different magnitudes, beyond
// about 2^500) and finite operands with a non-zero divisor give a NaN or
// infinite part, the element takes the la quotient instead (status
// dropped).  Zero divisors and non-finite parts give NaN.
//
// la = ha: when all four parts lie in the fast range 2^-459 <= |x| <
// 7.250791931118321e141 (upper words 0x23400000 .. 0x5D6306FD), |b|^2 and
// both numerators as double-doubles, the reciprocal refined by one step,
// status 0.  The fast formula runs on parts replaced by 1.0 when the range
// test fails, so the common path has no branch.  Otherwise a decision list
// (zero, infinite and NaN parts; a real or imaginary divisor; a zero
// dividend) and a scaled path that splits every part into mantissa and
// exponent, forms the numerators and |b|^2 as double-doubles of mantissa
// products and composes each part from its final exponent, rounding once
// into the subnormal range.  Status 0x4 when a part of the quotient of
// finite operands overflows; underflow and zero divisors are not reported.
#pragma once

#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace div_z_method {
namespace {

using impl::bits;
using impl::exponent_field;
using impl::f64_from_bits;
using impl::fabs;
using impl::fma;
using impl::kStatusOverflow;
using impl::parts;

// ---- bit helpers ---------------------------------------------------------------
CRUX_SCALAR_INLINE int64_t efield(double x) noexcept { return static_cast<int64_t>(exponent_field(x)); }
// 2^k from its exponent field, k in [-1022, 1023].
CRUX_SCALAR_INLINE double pow2(int64_t k) noexcept {
  return f64_from_bits(static_cast<uint64_t>(k + 1023) << 52);
}
// x with its exponent field replaced by f (sign and fraction kept).
CRUX_SCALAR_INLINE double with_field(double x, int64_t f) noexcept {
  return f64_from_bits((bits(x) & 0x800FFFFFFFFFFFFFull) | (static_cast<uint64_t>(f) << 52));
}
CRUX_SCALAR_INLINE uint32_t hw(double x) noexcept { return static_cast<uint32_t>((bits(x) >> 32) & 0x7FFFFFFFu); }
CRUX_SCALAR_INLINE bool nonfinite(double x) noexcept { return exponent_field(x) == 2047u; }
CRUX_SCALAR_INLINE bool infinite(double x) noexcept { return fabs(x) == __builtin_huge_val(); }
CRUX_SCALAR_INLINE bool is_nan(double x) noexcept { return x != x; }
CRUX_SCALAR_INLINE double mulz(double x, double y) noexcept { return fma(x, y, 0.0); }
CRUX_SCALAR_INLINE double lo(double x, double y, double h) noexcept { return fma(x, y, -h); }
CRUX_SCALAR_INLINE double two_sum_err(double x, double y, double s) noexcept {
  const double t = x - s;
  return (y + t) + (x - (s + t));
}
CRUX_SCALAR_INLINE double two_diff_err(double x, double y, double s) noexcept {
  const double t = x - s;
  return (t - y) + (x - (s + t));
}
// A NaN part leaves as the one quiet NaN 0x7FF8000000000000: which operand's
// NaN an operation passes on, and its sign, would otherwise follow how the
// compiler ordered and fused each copy of the code (functor, kernel loop,
// core).
CRUX_SCALAR_INLINE double quiet(double x) noexcept { return is_nan(x) ? __builtin_nan("") : x; }
CRUX_SCALAR_INLINE int64_t clamp_field(int64_t e) noexcept { return e < 1 ? 1 : (e > 2045 ? 2045 : e); }

// ---- ep ---------------------------------------------------------------------------
struct scaled {
  double p, q, x;  // p = 2^(e-1023), q = 2^(1023-e), x = x (x) q
};
CRUX_SCALAR_INLINE scaled scale_part(double x) noexcept {
  const int64_t e = clamp_field(efield(x));
  const double q = f64_from_bits(static_cast<uint64_t>(2046 - e) << 52);
  return {f64_from_bits(static_cast<uint64_t>(e) << 52), q, mulz(x, q)};
}
CRUX_SCALAR_INLINE double split_high(double g) noexcept { return mulz(g > 1.0 ? g : 1.0, 0x1p-511); }
CRUX_SCALAR_INLINE double split_low(double g) noexcept { return mulz(g < 1.0 ? g : 1.0, 0x1p511); }
// p(x) p(w) m^2 without intermediate overflow.
CRUX_SCALAR_INLINE double scale_factor(double px, double pw, double mh2, double ml2) noexcept {
  return mulz(mulz(mulz(split_high(px), split_high(pw)), ml2), mulz(mulz(split_low(px), split_low(pw)), mh2));
}

int div_z_ep_repair(const std::complex<double>* a, const std::complex<double>* b, std::complex<double>* y) noexcept;

CRUX_SCALAR_INLINE int div_z_ep(const std::complex<double>* a, const std::complex<double>* b,
                                std::complex<double>* y) noexcept {
  const double* pa = parts(a);
  const double* pb = parts(b);
  const scaled ar = scale_part(pa[0]), ai = scale_part(pa[1]), br = scale_part(pb[0]), bi = scale_part(pb[1]);
  const double m = br.q < bi.q ? br.q : bi.q;
  const double u = mulz(mulz(m, br.p), br.x);
  const double v = mulz(mulz(m, bi.p), bi.x);
  const double d = fma(u, u, mulz(v, v));
  const double rd = 1.0 / d;
  const double h1 = mulz(ar.x, br.x), h2 = mulz(ai.x, bi.x), h3 = mulz(ai.x, br.x), h4 = mulz(ar.x, bi.x);
  const double l1 = lo(ar.x, br.x, h1), l2 = lo(ai.x, bi.x, h2), l3 = lo(ai.x, br.x, h3), l4 = lo(ar.x, bi.x, h4);
  const double mh = split_high(m), ml = split_low(m);
  const double mh2 = mulz(mh, mh), ml2 = mulz(ml, ml);
  const double f1 = scale_factor(ar.p, br.p, mh2, ml2);
  const double f2 = scale_factor(ai.p, bi.p, mh2, ml2);
  const double f3 = scale_factor(ai.p, br.p, mh2, ml2);
  const double f4 = scale_factor(ar.p, bi.p, mh2, ml2);
  // Terms that are exactly zero take no part in the common scale.
  const bool z1 = (h1 == 0.0) & (l1 == 0.0), z2 = (h2 == 0.0) & (l2 == 0.0);
  const bool z3 = (h3 == 0.0) & (l3 == 0.0), z4 = (h4 == 0.0) & (l4 == 0.0);
  const double fr = z1 ? f2 : (z2 ? f1 : (f1 > f2 ? f1 : f2));
  const double fi = z3 ? f4 : (z4 ? f3 : (f3 > f4 ? f3 : f4));
  const int64_t er = clamp_field(efield(fr)), ei = clamp_field(efield(fi));
  const double pr = f64_from_bits(static_cast<uint64_t>(er) << 52);
  const double qr = f64_from_bits(static_cast<uint64_t>(2046 - er) << 52);
  const double pi = f64_from_bits(static_cast<uint64_t>(ei) << 52);
  const double qi = f64_from_bits(static_cast<uint64_t>(2046 - ei) << 52);
  const double g1 = mulz(f1, qr), g2 = mulz(f2, qr), g3 = mulz(f3, qi), g4 = mulz(f4, qi);
  const double t1h = z1 ? 0.0 : mulz(g1, h1), t1l = z1 ? 0.0 : mulz(g1, l1);
  const double t2h = z2 ? 0.0 : mulz(g2, h2), t2l = z2 ? 0.0 : mulz(g2, l2);
  const double t3h = z3 ? 0.0 : mulz(g3, h3), t3l = z3 ? 0.0 : mulz(g3, l3);
  const double t4h = z4 ? 0.0 : mulz(g4, h4), t4l = z4 ? 0.0 : mulz(g4, l4);
  const double yr = mulz(pr, mulz((t1h + t2h) + (t1l + t2l), rd));
  const double yi = mulz(pi, mulz((t3h - t4h) + (t3l - t4l), rd));
  // A scale factor of a non-zero term beyond the double range wrecks the
  // quotient of finite operands (NaN or infinite parts where the exact
  // quotient is in range): such elements take the la quotient.
  const bool operands_finite = !(nonfinite(pa[0]) | nonfinite(pa[1]) | nonfinite(pb[0]) | nonfinite(pb[1]));
  const bool b_nonzero = (pb[0] != 0.0) | (pb[1] != 0.0);
  const bool usable = (fabs(yr) < __builtin_huge_val()) & (fabs(yi) < __builtin_huge_val());
  if (__builtin_expect(operands_finite & b_nonzero & !usable, 0)) return div_z_ep_repair(a, b, y);
  double* py = parts(y);
  py[0] = quiet(yr);
  py[1] = quiet(yi);
  return 0;
}

// ---- la / ha -------------------------------------------------------------------------
CRUX_SCALAR_INLINE bool in_fast_range(double x) noexcept {
  const uint32_t h = hw(x);
  return (h >= 0x23400000u) & (h <= 0x5D6306FDu);
}

// The fast path on parts known to lie in the fast range.
CRUX_SCALAR_INLINE void fast_quotient(double ar, double ai, double br, double bi, double* yr, double* yi) noexcept {
  const double p1 = mulz(br, br), e1 = lo(br, br, p1);
  const double p2 = mulz(bi, bi), e2 = lo(bi, bi, p2);
  const double dh = p1 + p2;
  const double dl = two_sum_err(p1, p2, dh) + (e1 + e2);
  const double r = 1.0 / dh;
  double c = fma(-dh, r, 1.0);
  c = fma(-dl, r, c);
  const double rl = mulz(c, r);
  const double x1 = mulz(ar, br), x2 = mulz(ai, bi);
  const double ex1 = lo(ar, br, x1), ex2 = lo(ai, bi, x2);
  const double s = x1 + x2, es = two_sum_err(x1, x2, s);
  const double t = ex1 + ex2, et = two_sum_err(ex1, ex2, t);
  const double nh = s + t;
  const double nl = ((s - nh) + t) + (es + et);
  const double y1 = mulz(ai, br), y2 = mulz(ar, bi);
  const double ey1 = lo(ai, br, y1), ey2 = lo(ar, bi, y2);
  const double s2 = y1 - y2, es2 = two_diff_err(y1, y2, s2);
  const double t2 = ey1 - ey2, et2 = two_diff_err(ey1, ey2, t2);
  const double mh = s2 + t2;
  const double ml = ((s2 - mh) + t2) + (es2 + et2);
  *yr = fma(nh, r, fma(nl, r, mulz(nh, rl)));
  *yi = fma(mh, r, fma(ml, r, mulz(mh, rl)));
}

// Mantissa in +-[1, 2) (sign kept) and exponent of a finite part; a zero
// keeps m = x, k = 0.
struct split {
  double m;
  int64_t k;
};
CRUX_SCALAR_INLINE split decompose(double x) noexcept {
  if (x == 0.0) return {x, 0};
  if (exponent_field(x) == 0u) {
    const double s = x * 0x1p53;
    return {with_field(s, 1023), efield(s) - 1076};
  }
  return {with_field(x, 1023), efield(x) - 1023};
}

// A double-double numerator p*s + q*t (or p*s - q*t) of ordinary products.
struct dd {
  double h, l;
};
CRUX_SCALAR_INLINE dd sum_of_products(double p, double s, double q, double t, bool difference) noexcept {
  const double x1 = p * s, x2 = q * t;
  const double ex1 = lo(p, s, x1), ex2 = lo(q, t, x2);
  if (!difference) {
    const double sum = x1 + x2, es = two_sum_err(x1, x2, sum);
    const double tt = ex1 + ex2, et = two_sum_err(ex1, ex2, tt);
    const double h = sum + tt;
    return {h, ((sum - h) + tt) + (es + et)};
  }
  const double sum = x1 - x2, es = two_diff_err(x1, x2, sum);
  const double tt = ex1 - ex2, et = two_diff_err(ex1, ex2, tt);
  const double h = sum + tt;
  return {h, ((sum - h) + tt) + (es + et)};
}

// One numerator m1*n1*2^(k1+j1) +- m2*n2*2^(k2+j2), normalised to
// (h, l, exponent T) with h in [1, 2); returns false when the head is zero
// (then h holds the signed zero).
struct numerator {
  double h, l;
  int64_t t;
  bool nonzero;
};
CRUX_SCALAR_INLINE numerator form_numerator(split m1, split n1, split m2, split n2, bool difference) noexcept {
  const int64_t e1 = m1.k + n1.k, e2 = m2.k + n2.k;
  double p, s, q, t;
  int64_t base;
  if (m2.m == 0.0 || (e1 > e2 + 79 && m1.m != 0.0)) {
    p = m1.m, s = n1.m, q = 0.0, t = 0.0, base = e1;
  } else if (m1.m == 0.0 || e2 > e1 + 79) {
    p = 0.0, s = 0.0, q = m2.m, t = n2.m, base = e2;
  } else {
    p = m1.m, s = n1.m, q = m2.m, t = n2.m * pow2(e2 - e1), base = e1;
  }
  const dd n = sum_of_products(p, s, q, t, difference);
  if (n.h == 0.0) return {n.h, 0.0, 0, false};
  const int64_t en = efield(n.h);
  const double sc = pow2(1023 - en);
  return {n.h * sc, n.l * sc, (en - 1023) + base, true};
}

// A quotient part from its numerator and the scaled reciprocal (rh + rl) 2^q.
CRUX_SCALAR_INLINE double compose(numerator n, double rh, double rl, int64_t q, bool* overflow) noexcept {
  if (!n.nonzero) return n.h * rh;
  const double p = n.h * rh;
  const double w = p * 134217729.0;
  const double ph = (p - w) + w;
  const double pl = fma(n.h, rh, -ph) + fma(n.l, rh, n.h * rl);
  const double r = ph + pl;
  const int64_t e2 = efield(r);
  const double sc = pow2(1023 - e2);
  const double rs = r * sc, phs = ph * sc, pls = pl * sc;
  const int64_t t = (e2 - 1023) + n.t + q;
  if (t > 1023) {
    *overflow = true;
    return rs * 0x1p1023 * 0x1p1023;
  }
  if (t > -1023) return with_field(rs, t + 1023);
  if (t > -1036) {
    const double s = pow2(t + 53);
    return (phs * s) * 0x1p-53 + (pls * s) * 0x1p-53;
  }
  if (t > -1076) return with_field(rs, t + 1076) * 0x1p-53;
  return rs * 0x1p-1022 * 0x1p-1022;
}

// All parts finite, b with two non-zero parts, a not zero.
CRUX_SCALAR_INLINE int scaled_quotient(double ar, double ai, double br, double bi, double* py) noexcept {
  const split sar = decompose(ar), sai = decompose(ai), sbr = decompose(br), sbi = decompose(bi);
  double u, v;
  int64_t kk;
  if (2 * sbr.k > 2 * sbi.k + 79) {
    u = sbr.m, v = 0.0, kk = 2 * sbr.k;
  } else if (2 * sbi.k > 2 * sbr.k + 79) {
    u = 0.0, v = sbi.m, kk = 2 * sbi.k;
  } else {
    u = sbr.m, v = sbi.m * pow2(sbi.k - sbr.k), kk = 2 * sbr.k;
  }
  const double p1 = u * u, e1 = lo(u, u, p1);
  const double p2 = v * v, e2 = lo(v, v, p2);
  const double dh = p1 + p2;
  const double dl = two_sum_err(p1, p2, dh) + (e1 + e2);
  const double r = 1.0 / dh;
  double c = fma(-dh, r, 1.0);
  c = fma(-dl, r, c);
  const double rl = c * r;
  const int64_t er = efield(r);
  const double sc = pow2(1023 - er);
  const double rhs = r * sc, rls = rl * sc;
  const int64_t q = (er - 1023) - kk;
  const numerator nre = form_numerator(sar, sbr, sai, sbi, false);
  const numerator nim = form_numerator(sai, sbr, sar, sbi, true);
  bool overflow = false;
  py[0] = compose(nre, rhs, rls, q, &overflow);
  py[1] = compose(nim, rhs, rls, q, &overflow);
  return overflow ? kStatusOverflow : 0;
}

CRUX_SCALAR_INLINE double normalised(double x) noexcept {
  return (nonfinite(x) || x == 0.0) ? x : impl::copysign(1.0, x);
}
CRUX_SCALAR_INLINE double boxed(double x) noexcept {
  return infinite(x) ? impl::copysign(1.0, x) : impl::copysign(0.0, x);
}

// The special path: the decision list, then the scaled path.
CRUX_SCALAR_INLINE int div_z_special_cases(double ar, double ai, double br, double bi, double* py) noexcept {
  const double inf = __builtin_huge_val();
  const bool b_zero = (br == 0.0) & (bi == 0.0);
  if (nonfinite(ar) | nonfinite(ai) | nonfinite(br) | nonfinite(bi)) {
    if (b_zero) {
      if (infinite(ar) | infinite(ai)) {
        const double k = impl::copysign(inf, br);
        py[0] = k * ar;
        py[1] = k * ai;
      } else {
        py[0] = py[1] = ar * ai;
      }
      return 0;
    }
    if (infinite(br) | infinite(bi)) {
      if (nonfinite(ar) | nonfinite(ai)) {
        const double xr = normalised(ar), xi = normalised(ai), zr = normalised(br), zi = normalised(bi);
        py[0] = fma(xr, zr, xi * zi) * 0.0;
        py[1] = fma(xi, zr, -(xr * zi)) * 0.0;
        return 0;
      }
      const double c = boxed(br), d = boxed(bi);
      double xr = ar, xi = ai;
      if (fabs(c) == 1.0 && fabs(d) == 1.0 && efield(ar) > 1941 && efield(ai) > 1941) {
        xr = with_field(ar, efield(ar) - 106);
        xi = with_field(ai, efield(ai) - 106);
      }
      py[0] = fma(xr, c, xi * d) * 0.0;
      py[1] = fma(xi, c, -(xr * d)) * 0.0;
      return 0;
    }
    if (infinite(ar) | infinite(ai)) {
      if (is_nan(br) | is_nan(bi)) {
        const double xr = normalised(ar), xi = normalised(ai), zr = normalised(br), zi = normalised(bi);
        py[0] = fma(xr, zr, xi * zi) * inf;
        py[1] = fma(xi, zr, -(xr * zi)) * inf;
        return 0;
      }
      const double c = boxed(ar), d = boxed(ai);
      py[0] = fma(c, br, d * bi) * inf;
      py[1] = fma(d, br, -(c * bi)) * inf;
      return 0;
    }
    const double xr = normalised(ar), xi = normalised(ai), zr = normalised(br), zi = normalised(bi);
    py[0] = fma(xr, zr, xi * zi);
    py[1] = fma(xi, zr, -(xr * zi));
    return 0;
  }
  const bool a_zero = (ar == 0.0) & (ai == 0.0);
  if (b_zero) {
    if (a_zero) {
      py[0] = fma(ar, br, ai * bi) * inf;
      py[1] = fma(ai, br, -(ar * bi)) * inf;
    } else {
      const double k = f64_from_bits(bits(br) | 0x7FF0000000000000ull);
      py[0] = ar * k;
      py[1] = ai * k;
    }
    return 0;
  }
  if (br == 0.0 || bi == 0.0) {
    double yr, yi;
    if (br == 0.0) {
      yr = (ai == 0.0) ? fma(ar, br, ai * bi) : ai / bi;
      yi = (ar == 0.0) ? fma(ai, br, -(ar * bi)) : ar / (-bi);
    } else {
      yr = (ar == 0.0) ? fma(ar, br, ai * bi) : ar / br;
      yi = (ai == 0.0) ? fma(ai, br, -(ar * bi)) : ai / br;
    }
    py[0] = yr;
    py[1] = yi;
    return (infinite(yr) | infinite(yi)) ? kStatusOverflow : 0;
  }
  if (a_zero) {
    py[0] = fma(ar, br, ai * bi);
    py[1] = fma(ai, br, -(ar * bi));
    return 0;
  }
  return scaled_quotient(ar, ai, br, bi, py);
}

// Out of line: rare, and the main loops should not carry it.  NaN parts
// leave quiet (see quiet()).
__attribute__((noinline)) int div_z_special(double ar, double ai, double br, double bi, double* py) noexcept {
  double y[2];
  const int st = div_z_special_cases(ar, ai, br, bi, y);
  py[0] = quiet(y[0]);
  py[1] = quiet(y[1]);
  return st;
}

CRUX_SCALAR_INLINE int div_z_la(const std::complex<double>* a, const std::complex<double>* b,
                                std::complex<double>* y) noexcept {
  const double* pa = parts(a);
  const double* pb = parts(b);
  const double ar = pa[0], ai = pa[1], br = pb[0], bi = pb[1];
  const bool fast = in_fast_range(ar) & in_fast_range(ai) & in_fast_range(br) & in_fast_range(bi);
  double yr, yi;
  fast_quotient(fast ? ar : 1.0, fast ? ai : 1.0, fast ? br : 1.0, fast ? bi : 1.0, &yr, &yi);
  double* py = parts(y);
  if (__builtin_expect(fast, 1)) {
    py[0] = yr;
    py[1] = yi;
    return 0;
  }
  return div_z_special(ar, ai, br, bi, py);
}

// The la quotient for the rare ep elements above, without its status (ep
// never reports).
__attribute__((noinline)) int div_z_ep_repair(const std::complex<double>* a, const std::complex<double>* b,
                                              std::complex<double>* y) noexcept {
  (void)div_z_la(a, b, y);
  return 0;
}

CRUX_SCALAR_INLINE int div_z_ep_gen_body(const std::complex<double>* a, const std::complex<double>* b,
                                         std::complex<double>* y) noexcept {
  return div_z_ep(a, b, y);
}
CRUX_SCALAR_INLINE int div_z_la_gen_body(const std::complex<double>* a, const std::complex<double>* b,
                                         std::complex<double>* y) noexcept {
  return div_z_la(a, b, y);
}
CRUX_SCALAR_INLINE int div_z_ha_gen_body(const std::complex<double>* a, const std::complex<double>* b,
                                         std::complex<double>* y) noexcept {
  return div_z_la(a, b, y);
}

}  // namespace
}  // namespace div_z_method

namespace impl {
using div_z_method::div_z_ep_gen_body;
using div_z_method::div_z_la_gen_body;
using div_z_method::div_z_ha_gen_body;
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
