// Natural logarithm of one std::complex<double>, level ha (no lookup tables):
// ln z = ln|z| + i*atan2(y, x), each part to about one ulp.
//
// General path (both parts normal and below 2^1023), straight-line code:
//  - Real part: the larger part scaled to B in [1, 2) and the smaller by the
//    same power of two; R = B^2 + s^2 in double-double, reduced by a power of
//    two to about [1/sqrt2, sqrt2); ln(1 + f) = f - f^2/2 + f^3 * P(f) with
//    f, f^2, f^3 in double-double and P = A(f^2) + f*B(f^2) (degree 18) in
//    double; then N*ln2 (two-part ln2) added with compensation, halved.
//  - Imaginary part: the mantissa quotient q = S/B in double-double,
//    t = q * 2^(Es - Eb), atan(t) = t * Q(t^2) with Q of degree 20 whose last
//    three steps run in double-double; the angle is assembled around a
//    multiple of pi/2 at a scale of 2^200 so that tiny angles stay normal
//    until the final multiplication.
// Special-operand path (a zero, subnormal, huge, infinite or NaN part):
//  - ISO C special values for infinities, NaNs (quietened by adding 1; a
//    signaling NaN reports a domain status) and zeros (-inf, no status).
//  - Finite parts: |z|^2 scaled so that it never overflows or underflows,
//    ln(1 + f) with a second degree-21 polynomial, entirely in double-double.
//  - The angle from exponent-aware cases: atan of a double-double quotient
//    through a polynomial of degree 25 in t - 1/2 (atan(t)/t), pi/2 minus
//    that for the swapped octant, the bare quotient for tiny ratios scaled
//    down at the very end (reporting underflow when it becomes subnormal).
//
// Measured maximum error (tools/accuracy against MPFR,
// docs/measurements/accuracy.txt): 1.06 ulp (worst part; the real part near
// |z| = 1 within an absolute 2^-104).
//
// Inline bodies: impl::<variant>_body, which the kernel loops inline; the
// exported functors (ln_z_ha.cpp) call them.  Everything here has internal
// linkage, so each including translation unit (each functor source, and
// so each device image) holds its own copy of the tables.
#pragma once

#include "internal/numeric.hpp"
#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace ln_z_ha_method {
namespace {

namespace impl {
// The shared helpers (bit access, fused multiply-add, ...) stay visible as impl::.
using namespace ::veld::crux::vm::detail::gpu::zanth::scalar::impl;

struct dd {
  double h, l;
};

// a*b = p + e exactly.
inline dd exact_mul(double a, double b) {
  const double p = fma(a, b, 0.0);
  return {p, fma(a, b, -p)};
}
// a + b = s + e exactly when |a| >= |b|.
inline dd fast_sum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}
// a + b = s + e exactly.
inline dd exact_sum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}
inline double pow2(int k) {  // 2^k for -1022 <= k <= 1023
  return f64_from_bits(static_cast<uint64_t>(k + 1023) << 52);
}
inline double negate_if(double v, bool neg) { return neg ? -v : v; }

constexpr double kLn2Hi = f64_from_bits(0x3fe62e42fefa4000ull);
constexpr double kLn2Lo = f64_from_bits(0xbd48432a1b0e2000ull);
constexpr double kSqrt2 = f64_from_bits(0x3ff6a09e667f3bcdull);
constexpr double kPiHi = numeric::kPiD;
constexpr double kPiLo = f64_from_bits(0x3ca1a62633145c07ull);
constexpr double kPi2Hi = numeric::kPiO2D;
constexpr double kPi2Lo = f64_from_bits(0x3c91a62633145c07ull);
constexpr double kPi2x200Hi = f64_from_bits(0x4c7921fb54442d18ull);
constexpr double kPi2x200Lo = f64_from_bits(0x4911a62633145c07ull);
constexpr double kTwo198 = f64_from_bits(0x4c50000000000000ull);
constexpr double kTwoM200 = f64_from_bits(0x3370000000000000ull);
constexpr double kTwo509 = f64_from_bits(0x5fc0000000000000ull);
constexpr double kTwo54 = f64_from_bits(0x4350000000000000ull);
constexpr double kTwoM600 = f64_from_bits(0x1a70000000000000ull);
constexpr double kHalving = f64_from_bits(0x3ff69fb000000000ull);
constexpr double kNegAtanCentre = f64_from_bits(0xbfdffffffff0fcbdull);
constexpr double kThird = f64_from_bits(0x3fd5555555555535ull);

// General-path logarithm: A (f^21 ... f^3) and B (f^20 ... f^4).
constexpr uint64_t kLogA[10] = {0x3f9ac6cc363e234cull, 0x3fb0a61e2b859fc5ull, 0x3fad05b072f67ce9ull,
                                0x3fb11ccf09184f41ull, 0x3fb3b0b8aaba7adaull, 0x3fb745d3f0550d9eull,
                                0x3fbc71c71e0e745dull, 0x3fc24924922a1c3eull, 0x3fc999999999f7b1ull,
                                0x3fd5555555555533ull};
constexpr uint64_t kLogB[9] = {0xbfaea00572fc8b0aull, 0xbfad1219ba977c63ull, 0xbfafba17fb477fd4ull,
                               0xbfb24d750fb00f80ull, 0xbfb5550ee61aea6aull, 0xbfb9999c26b566acull,
                               0xbfbffffff2bf976aull, 0xbfc555555566b2e2ull, 0xbfcfffffffffef15ull};
// General-path arc tangent (t^41 ... t^7), then t^5, t^3, t^1 in double-double.
constexpr uint64_t kAtanC[18] = {0x3eebbed9f7b04237ull, 0xbf23f364d4b9695cull, 0x3f4b3facbcd7bb8aull,
                                 0xbf67a399ad4364a2ull, 0x3f7d7b927bbdceedull, 0xbf8c78fcd542af16ull,
                                 0x3f9683cc98472e13ull, 0xbf9e9fa0da6643e9ull, 0x3fa2c2e5ccfd4e26ull,
                                 0xbfa59a3ff2ac6667ull, 0x3fa82dad79d17360ull, 0xbfaae5e72c0e6984ull,
                                 0x3fae1bba66c1a4b8ull, 0xbfb110e5126fd02dull, 0x3fb3b13669a2a047ull,
                                 0xbfb745d11ae74c7aull, 0x3fbc71c717fcf76dull, 0xbfc249249237f57dull};
constexpr uint64_t kAtanTail[3] = {0x3fc99999999955b4ull, 0xbfd5555555555526ull, 0x3ff0000000000000ull};
// Special-path logarithm: A' (f^21 ... f^5) and B' (f^20 ... f^4).
constexpr uint64_t kLogA2[9] = {0x3f9bbf4d82c68bf4ull, 0x3fb0d918f93544ebull, 0x3facda7110d965e5ull,
                                0x3fb11ffc65955e47ull, 0x3fb3b07ca4a252d6ull, 0x3fb745d65abf1c4full,
                                0x3fbc71c710aa0171ull, 0x3fc24924923c45a6ull, 0x3fc999999999e4a6ull};
constexpr uint64_t kLogB2[9] = {0xbfaf8520fcbe96e0ull, 0xbface4ed8a85e5bbull, 0xbfafb9269a95bbc5ull,
                                0xbfb24dedbee1a59full, 0xbfb55501dab58066ull, 0xbfb9999ccdf7a9b2ull,
                                0xbfbfffffee70c177ull, 0xbfc55555556d8389ull, 0xbfcfffffffffe759ull};

// Angles of the infinite operands: pi/4, 3pi/4, -pi/4, -3pi/4 by 2*sign(y) + sign(x).
static constexpr double special_values_tab1_h[4] = {
    f64_from_bits(0x3fe921fb54442d18ull), f64_from_bits(0x4002d97c7f3321d2ull),
    f64_from_bits(0xbfe921fb54442d18ull), f64_from_bits(0xc002d97c7f3321d2ull)};
static constexpr double special_values_tab1_l[4] = {3.061616997868383e-17, 9.184850993605148e-17,
                                                    -3.061616997868383e-17, -9.184850993605148e-17};
// pi/2 and -pi/2 by sign(y).
static constexpr double special_values_tab2_h[2] = {f64_from_bits(0x3ff921fb54442d18ull),
                                                    f64_from_bits(0xbff921fb54442d18ull)};
static constexpr double special_values_tab2_l[2] = {6.123233995736766e-17, -6.123233995736766e-17};

// atan(t)/t around t = 0.49999999994538397, powers s^25 ... s^0 of s = t - c.
static constexpr uint64_t coeffs[26] = {
    0x3f503eebeab89397ull, 0xbf4bbd11080372a0ull, 0xbf61ee71c9e3d03aull, 0x3f69e76392fe7961ull,
    0x3f50b77f3ae8658eull, 0xbf7567c76842dae7ull, 0x3f6c68e25c1efdfcull, 0x3f6ccfe4a2a02b57ull,
    0xbf81153075e5e4c9ull, 0x3f70009752ecf379ull, 0x3f7ef1836b3c337eull, 0xbf8bc7f93719fb13ull,
    0x3f6e3c0329e86498ull, 0x3f8ff4e187196b42ull, 0xbf96babd7e37897full, 0x3f50c8bc5dbfbdc9ull,
    0x3fa077760efae787ull, 0xbfa2f0dfcc97a541ull, 0xbf827d5776be3bf6ull, 0x3fb1d01f70ae86dcull,
    0xbfb098968cc34ac8ull, 0xbfa73ff590df4624ull, 0x3fc69128e27b705cull, 0xbfc0beae62461820ull,
    0xbfd04b35af1c994cull, 0x3fedac670563a48aull};

// Q(s) = sum coeffs[i] s^(25 - i) at the double-double s.
void complex_log_scalar_impl_atan_magic_g(double* hi, double* lo, double s_hi, double s_lo) {
  const double u = s_hi * s_hi;
  double ve = f64_from_bits(coeffs[0]);
  double vo = f64_from_bits(coeffs[1]);
  for (int i = 2; i <= 14; i += 2) {
    ve = fma(u, ve, f64_from_bits(coeffs[i]));
    vo = fma(u, vo, f64_from_bits(coeffs[i + 1]));
  }
  double ph = fma(s_hi, ve, vo);
  double pl = 0.0;
  for (int i = 16; i <= 25; ++i) {
    const dd p = exact_mul(s_hi, ph);
    const dd m = fast_sum(p.h, (s_hi * pl + s_lo * ph) + p.l);
    const dd s = exact_sum(m.h, f64_from_bits(coeffs[i]));
    const dd r = fast_sum(s.h, s.l + m.l);
    ph = r.h;
    pl = r.l;
  }
  *hi = ph;
  *lo = pl;
}

// atan(t) of the double-double t in (0, 1].
void complex_log_scalar_impl_atan_doit(double* hi, double* lo, double t_hi, double t_lo) {
  const dd s0 = exact_sum(t_hi, kNegAtanCentre);
  const dd s = exact_sum(s0.h, s0.l + t_lo);
  double qh, ql;
  complex_log_scalar_impl_atan_magic_g(&qh, &ql, s.h, s.l);
  const dd p = exact_mul(t_hi, qh);
  const dd r = fast_sum(p.h, (t_hi * ql + t_lo * qh) + p.l);
  *hi = r.h;
  *lo = r.l;
}

// v = m * 2^e with m in [1, 2), for a positive finite non-zero v.
inline double normalise(double v, int& e) {
  int adj = 0;
  if (exponent_field(v) == 0) {
    v *= kTwo54;
    adj = 54;
  }
  e = static_cast<int>(exponent_field(v)) - 1023 - adj;
  return f64_from_bits((bits(v) & 0x000fffffffffffffull) | 0x3ff0000000000000ull);
}

// u / v as a double-double.
inline dd dd_div(double u, double v) {
  const double q = u / v;
  const double p = q * v;
  const double pe = fma(q, v, -p);
  const double c = -((p - u) + pe) / v;
  return fast_sum(q, c);
}

// Argument of x + iy on the special-operand path; *code gets 0, 1 (signaling
// NaN) or 4 (underflow). The two flags receive the zero tests of y and x.
double complex_log_scalar_impl_imag(double y, double x, int* y_is_zero, int* x_is_zero, int* code) {
  *code = 0;
  const bool sy = sign_bit(y);
  const bool sx = sign_bit(x);
  if (y != y) {
    const double a = y + 1.0;
    *code = bits(a) != bits(y) ? 1 : 0;
    return a;
  }
  if (x != x) {
    const double a = x + 1.0;
    *code = bits(a) != bits(x) ? 1 : 0;
    return a;
  }
  const bool y_inf = fabs(y) == __builtin_inf();
  const bool x_inf = fabs(x) == __builtin_inf();
  if (y_inf) {
    if (x_inf) {
      const int i = 2 * sy + sx;
      return special_values_tab1_h[i] + special_values_tab1_l[i];
    }
    return special_values_tab2_h[sy] + special_values_tab2_l[sy];
  }
  if (x_inf) {
    if (!sx) return f64_from_bits(bits(y) & 0x8000000000000000ull);
    return negate_if(kPiHi + kPiLo, sy);
  }
  *y_is_zero = y == 0.0;
  *x_is_zero = x == 0.0;
  if (y == 0.0) return sx ? negate_if(kPiHi + kPiLo, sy) : y;
  if (x == 0.0) return special_values_tab2_h[sy] + special_values_tab2_l[sy];

  int ey, ex;
  const double my = normalise(fabs(y), ey);
  const double mx = normalise(fabs(x), ex);
  const int d = ey - ex;
  double ah, al;
  int de = 0;
  if (d > 60) {
    ah = kPi2Hi;
    al = kPi2Lo;
  } else if (d < -30) {
    const dd q = dd_div(my, mx);
    ah = q.h;
    al = q.l;
    de = d;
  } else if (fabs(y) > fabs(x)) {
    const dd q = dd_div(mx, my);
    const double sc = pow2(-d);
    double th, tl;
    complex_log_scalar_impl_atan_doit(&th, &tl, q.h * sc, q.l * sc);
    const dd s = exact_sum(kPi2Hi, -th);
    const dd r = fast_sum(s.h, s.l + (kPi2Lo - tl));
    ah = r.h;
    al = r.l;
  } else {
    const dd q = dd_div(my, mx);
    const double sc = pow2(d);
    complex_log_scalar_impl_atan_doit(&ah, &al, q.h * sc, q.l * sc);
  }

  if (sx || sy) {
    ah = -ah;
    al = -al;
  }
  if (sx) {
    const double sc = pow2(de > -1022 ? de : -1022);
    ah *= sc;
    al *= sc;
    const dd s = exact_sum(ah, kPiHi);
    const dd r = fast_sum(s.h, s.l + (al + kPiLo));
    ah = r.h;
    al = r.l;
    de = 0;
  }
  if (sx && sy) {
    ah = -ah;
    al = -al;
  }

  if (de == 0) return ah + al;
  if (de < -2098) {
    *code = 4;
    return copysign(kTwoM600, ah + al) * kTwoM600;
  }
  // Apply 2^de to the double-double with only the last multiplication
  // rounding into the subnormal range.
  const int eh = static_cast<int>(exponent_field(ah)) - 1023;
  const double mh = f64_from_bits((bits(ah) & 0x800fffffffffffffull) | 0x3ff0000000000000ull);
  const int dp = de > -1077 - eh ? de : -1077 - eh;
  const int t = dp + eh;
  const int h1 = t >= 0 ? t / 2 : -((-t + 1) / 2);  // floor(t / 2)
  const int h2 = t - h1;
  const int k = dp - h1;
  const int g = k >= 0 ? k / 2 : -((-k + 1) / 2);
  const double scale_lo = pow2(g) * pow2(k - g);
  const double angle = fma(scale_lo, al, mh * pow2(h2)) * pow2(h1);
  if (exponent_field(angle) == 0) *code = 4;
  return angle;
}

}  // namespace impl

using impl::bits;
using impl::dd;
using impl::exact_mul;
using impl::exact_sum;
using impl::f64_from_bits;
using impl::fast_sum;
using impl::fma;

// Real part ln|z| on the special-operand path; *nan_flag for a signaling NaN.
inline double special_real(double x, double y, bool* nan_flag) {
  const double ax = impl::fabs(x), ay = impl::fabs(y);
  if (ay == __builtin_inf()) return y * y;
  if (ax == __builtin_inf()) return x * x;
  if (y != y) {
    const double r = y + 1.0;
    *nan_flag = bits(r) != bits(y);
    return r;
  }
  if (x != x) {
    const double r = x + 1.0;
    *nan_flag = bits(r) != bits(x);
    return r;
  }
  if (ax == 0.0 && ay == 0.0) return -__builtin_inf();

  const double bv = ax > ay ? ax : ay;
  const double av = ax > ay ? ay : ax;
  int eb, ea = 0;
  const double mb = impl::normalise(bv, eb);
  const int nb = 2 * eb - 1018;
  double ma = 0.0;
  int na = 0;
  if (av != 0.0) {
    ma = impl::normalise(av, ea);
    na = 2 * ea;
  }
  const double mb509 = mb * impl::kTwo509;
  const dd bb = exact_mul(mb509, mb509);  // mb^2 * 2^1018
  const dd aa = exact_mul(ma, ma);
  int se = na - nb;
  se = se < -1022 ? -1022 : (se > 1023 ? 1023 : se);
  const double sc = impl::pow2(se);

  const double sh = fma(sc, aa.h, bb.h);
  double err = fma(sc, aa.h, bb.h - sh);
  err = fma(sc, aa.l, err) + bb.l;
  const double s1 = sh + err;
  const double sl = err - (s1 - sh);

  int es = static_cast<int>(impl::exponent_field(s1)) - 1023;
  double ms = f64_from_bits((bits(s1) & 0x000fffffffffffffull) | 0x3ff0000000000000ull);
  if (ms >= impl::kHalving) {
    ms *= 0.5;
    es += 1;
  }
  const double n2 = static_cast<double>(nb + es);
  const double slp = sl * impl::pow2(-es);

  const dd f = exact_sum(ms - 1.0, slp);
  const double eh0 = f.h * f.h;
  const dd e2 = fast_sum(eh0, fma(f.h, f.h, -eh0) + 2.0 * (f.h * f.l));  // f^2

  double pa = f64_from_bits(impl::kLogA2[0]);
  double pb = f64_from_bits(impl::kLogB2[0]);
  for (int i = 1; i < 9; ++i) {
    pa = fma(pa, e2.h, f64_from_bits(impl::kLogA2[i]));
    pb = fma(pb, e2.h, f64_from_bits(impl::kLogB2[i]));
  }
  // P1 = f^2 * A' + 1/3
  dd p = exact_mul(e2.h, pa);
  dd m = fast_sum(p.h, e2.l * pa + p.l);
  dd s = exact_sum(m.h, impl::kThird);
  const dd p1 = fast_sum(s.h, s.l + m.l);
  // P2 = f * B'
  p = exact_mul(f.h, pb);
  const dd p2 = fast_sum(p.h, f.l * pb + p.l);
  // P = P1 + P2
  s = exact_sum(p1.h, p2.h);
  const dd pp = fast_sum(s.h, s.l + (p1.l + p2.l));
  // F3 = f^2 * f
  p = exact_mul(e2.h, f.h);
  const dd f3 = fast_sum(p.h, (e2.h * f.l + e2.l * f.h) + p.l);
  // G = f - f^2 / 2
  s = exact_sum(f.h, -0.5 * e2.h);
  const dd g = fast_sum(s.h, s.l + (f.l - 0.5 * e2.l));
  // H = F3 * P
  p = exact_mul(f3.h, pp.h);
  const dd hh = fast_sum(p.h, (f3.h * pp.l + f3.l * pp.h) + p.l);
  // L = G + H = ln(1 + f)
  s = exact_sum(g.h, hh.h);
  const dd l = fast_sum(s.h, s.l + (g.l + hh.l));
  // T = N2 ln2 + L
  s = exact_sum(n2 * impl::kLn2Hi, l.h);
  const dd t = fast_sum(s.h, s.l + (n2 * impl::kLn2Lo + l.l));
  return fma(0.5, t.l, 0.5 * t.h);
}

inline int ln_z_special(double x, double y, double* out) {
  bool nan_flag = false;
  const double re = special_real(x, y, &nan_flag);
  int y0 = 0, x0 = 0, code = 0;
  const double im = impl::complex_log_scalar_impl_imag(y, x, &y0, &x0, &code);
  out[0] = re;
  out[1] = im;
  if (nan_flag || code == 1) return impl::kStatusDomain;
  if (code == 4) return impl::kStatusUnderflow;
  return 0;
}

CRUX_SCALAR_INLINE int ln_z_ha_nolut_body(const std::complex<double>* a, std::complex<double>* res) {
  const double* in = impl::parts(a);
  const double x = in[0];
  const double y = in[1];
  double* out = impl::parts(res);
  const uint32_t ex_field = impl::exponent_field(x);
  const uint32_t ey_field = impl::exponent_field(y);
  if (ex_field == 0 || ex_field >= 0x7fe || ey_field == 0 || ey_field >= 0x7fe) return ln_z_special(x, y, out);

  const uint64_t ax = bits(x) & 0x7fffffffffffffffull;
  const uint64_t ay = bits(y) & 0x7fffffffffffffffull;
  const bool y_smaller = ay < ax;
  const double big = impl::fabs(y_smaller ? x : y);
  const double small = impl::fabs(y_smaller ? y : x);
  const uint64_t eb = impl::exponent_field(big);
  const uint64_t es = impl::exponent_field(small);
  const double sb = f64_from_bits(0x7fe0000000000000ull - (eb << 52));  // 2^(1023 - Eb)
  const double ss = f64_from_bits(0x7fe0000000000000ull - (es << 52));  // 2^(1023 - Es)
  const double ps = f64_from_bits(es << 52);                            // 2^(Es - 1023)

  // ---- real part ----
  const double B = fma(big, sb, 0.0);    // [1, 2)
  const double S = fma(small, ss, 0.0);  // [1, 2)
  const double sm = fma(small, sb, 0.0);
  const dd b2 = exact_mul(B, B);
  const dd s2 = exact_mul(sm, sm);
  const double h = b2.h + s2.h;
  const double e1 = s2.h - (h - b2.h);
  const double l = e1 + (b2.l + s2.l);
  const dd R = fast_sum(h, l);  // |z|^2 2^(-2(Eb-1023)) in [1, 8)
  const uint64_t ep = impl::exponent_field(fma(R.h, impl::kSqrt2, 0.0));
  const double k = f64_from_bits(0x7fe0000000000000ull - (ep << 52));
  const dd f = fast_sum(R.h * k - 1.0, R.l * k);
  const double N = static_cast<double>(static_cast<int64_t>(2 * eb + ep) - 3069) * 0.5;

  dd p = exact_mul(f.h, f.h);
  const dd f2 = fast_sum(p.h, fma(f.h + f.h, f.l, p.l));
  p = exact_mul(f2.h, f.h);
  const dd f3 = fast_sum(p.h, fma(f2.l, f.h, fma(f2.h, f.l, p.l)));
  double pa = f64_from_bits(impl::kLogA[0]);
  for (int i = 1; i < 10; ++i) pa = fma(f2.h, pa, f64_from_bits(impl::kLogA[i]));
  double pb = f64_from_bits(impl::kLogB[0]);
  for (int i = 1; i < 9; ++i) pb = fma(f2.h, pb, f64_from_bits(impl::kLogB[i]));
  const double P = fma(f.h, pb, pa);
  p = exact_mul(f3.h, P);
  const double g3 = fma(f3.l, P, p.l);
  const double t3h = p.h + g3;
  const double t3l = g3 + (p.h - t3h);
  const double hh = 0.5 * f2.h;
  const double dv = f.h - hh;
  const double corr = fma(-0.5, f2.l, (f.h - dv) - hh) + f.l;
  const double G = dv + corr;
  const double u = G + t3h;
  const double w = (t3h - (u - G)) + t3l;
  const double lh = u + w;
  const double ll = w - (lh - u);
  const double ra = N * impl::kLn2Hi;  // exact
  const double rb = 0.5 * lh;
  const double rs = ra + rb;
  const double rt = (rb - (rs - ra)) + 0.5 * ll;
  const double re = rs + fma(N, impl::kLn2Lo, rt);

  // ---- imaginary part ----
  const double rB = 1.0 / B;
  const double q0 = S * rB;
  p = exact_mul(q0, B);
  const dd q = fast_sum(q0, ((S - p.h) - p.l) * rB);
  const double sc = ps * sb;  // 2^(Es - Eb)
  const double th = sc * q.h;
  const double tl = sc * q.l;
  p = exact_mul(th, th);
  const dd uu = fast_sum(p.h, fma(th + th, tl, p.l));
  double c = f64_from_bits(impl::kAtanC[0]);
  for (int i = 1; i < 18; ++i) c = fma(uu.h, c, f64_from_bits(impl::kAtanC[i]));
  dd v = {c, 0.0};
  for (int i = 0; i < 3; ++i) {
    const double cst = f64_from_bits(impl::kAtanTail[i]);
    p = exact_mul(uu.h, v.h);
    const double mm = p.h + cst;
    double err = p.h - (mm - cst);
    if (i == 0) {
      err = err + fma(uu.l, c, p.l);
    } else {
      err = fma(uu.l, v.h, fma(uu.h, v.l, err + p.l));
    }
    v = fast_sum(mm, err);
  }
  p = exact_mul(q.h, v.h);
  const dd z = fast_sum(p.h, fma(q.l, v.h, fma(q.h, v.l, p.l)));
  const double gs = fma((2.0 * ps) * (2.0 * sb), impl::kTwo198, 0.0);  // 2^(Es - Eb + 200)
  const double ah = z.h * gs;
  const double al = z.l * gs;
  const bool sx = impl::sign_bit(x);
  const double sigma = (y_smaller ? 1.0 : -1.0) * (sx ? -1.0 : 1.0);
  const double kq = y_smaller ? (sx ? 2.0 : 0.0) : 1.0;
  const double kh = kq * impl::kPi2x200Hi;
  const double kl = kq * impl::kPi2x200Lo;
  const double sa = sigma * ah;
  const double vs = kh + sa;
  const double ve = sa - (vs - kh);
  const double V = vs + ((ve + sigma * al) + kl);
  const double im = V * impl::copysign(impl::kTwoM200, y);

  out[0] = re;
  out[1] = im;
  return 0;
}

}  // namespace
}  // namespace ln_z_ha_method

namespace impl {
using ln_z_ha_method::ln_z_ha_nolut_body;
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
