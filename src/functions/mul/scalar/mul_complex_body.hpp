// Complex multiplication, y = a * b = (ar br - ai bi) + i (ai br + ar bi):
// the inline bodies of complex float and complex double.  Every residual of
// a rounded product p = x y is fma(x, y, -p), its exact error.
//
// Complex float
//   ep: re = fma(ar, br, -q), im = fma(ai, br, p) with q = ai bi, p = ar bi
//     (float); kept when |re| > 2^-10 |q| and |im| > 2^-10 |p| (no heavy
//     cancellation); otherwise the exact value rounded through double, or
//     the special-value path.  Never a status.
//   la = gen ha: each part computed in double (exact products), rounded to
//     float; where a part is not finite for finite operands it is recomputed
//     in double and 0x4 reported when it overflowed; the special-value path
//     for non-finite operands.
//   nolut ha: float only.  Fast path (every part normal and below 2^127):
//     mantissas in [1, 2) with their exponents apart, products with
//     residuals, a two-sum per part, the exponent applied in two halves.
//     Otherwise: non-finite operands take the special-value path of the gen
//     functors (same results, status 0), a zero part plain float products,
//     and the rest (subnormal or huge parts) an exponent-exact core that
//     rounds once and reports 0x4 or 0x8.  Every path reports 0x4 when a part
//     of the product of finite operands is infinite (the fast path included).
// Complex double
//   ep: re = fma(ar, br, -ai bi), im = fma(ai, br, ar bi), kept unless either
//     part cancels beyond 2^-20; otherwise the shared slow path, without a
//     status.
//   la = gen ha: all parts in 2^-459 <= |x| < 4.74e153: four exact products
//     summed as double-doubles (branch-free: out-of-range parts are replaced
//     by 134217729 for that arithmetic and the result discarded); otherwise
//     the shared slow path with overflow reporting.
//   Shared slow path: in-range double-double sums; the special-value path;
//     zero parts (each part its one non-zero product or a signed zero); a
//     rescaled path of mantissas and exponents, composed once into the
//     subnormal range.  Underflow is never reported.
//   nolut ha: as the float nolut method in double.
// Special-value path (gen; some part infinite or NaN), with box(x) = +-1 for
// an infinite x and a signed zero otherwise, f(x, z) the product formula:
//   1. neither operand zero, a infinite, b infinite or without NaN:
//      f(box(a), z) * inf, z = b with NaN parts as signed zeros, boxed when
//      b is infinite;  2. neither zero, a finite without NaN, b infinite:
//      f(a, box(b)) * inf;  3. a NaN part: NaN parts kept, others 1, f;
//   4. otherwise finite non-zero parts as +-1, f (NaN from 0 * inf).
#pragma once

#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace mul_complex_method {
namespace {

using impl::bits;
using impl::copysign;
using impl::exponent_field;
using impl::f32_from_bits;
using impl::f64_from_bits;
using impl::fabs;
using impl::fma;
using impl::fmaf;
using impl::kStatusOverflow;
using impl::kStatusUnderflow;
using impl::parts;

CRUX_SCALAR_INLINE float fused(float x, float y, float z) noexcept { return fmaf(x, y, z); }
CRUX_SCALAR_INLINE double fused(double x, double y, double z) noexcept { return fma(x, y, z); }

// The format's constants and bit helpers.
template <class T>
struct fmt;
template <>
struct fmt<float> {
  using uint = uint32_t;
  static constexpr int32_t bias = 127, emax_field = 255, mant_bits = 23;
  static constexpr int32_t clamp_lo = -126, clamp_hi = 127;
  static constexpr uint32_t exp_mask = 0x7F800000u, keep_mask = 0x807FFFFFu;
  CRUX_SCALAR_INLINE static uint to_bits(float x) noexcept { return bits(x); }
  CRUX_SCALAR_INLINE static float from_bits(uint u) noexcept { return f32_from_bits(u); }
};
template <>
struct fmt<double> {
  using uint = uint64_t;
  static constexpr int32_t bias = 1023, emax_field = 2047, mant_bits = 52;
  static constexpr int32_t clamp_lo = -1022, clamp_hi = 1023;
  static constexpr uint64_t exp_mask = 0x7FF0000000000000ull, keep_mask = 0x800FFFFFFFFFFFFFull;
  CRUX_SCALAR_INLINE static uint to_bits(double x) noexcept { return bits(x); }
  CRUX_SCALAR_INLINE static double from_bits(uint u) noexcept { return f64_from_bits(u); }
};

template <class T>
CRUX_SCALAR_INLINE int32_t efield(T x) noexcept {
  return static_cast<int32_t>(exponent_field(x));
}
// 2^k, k clamped to the normal exponents first.
template <class T>
CRUX_SCALAR_INLINE T pow2(int32_t k) noexcept {
  using F = fmt<T>;
  k = k < F::clamp_lo ? F::clamp_lo : (k > F::clamp_hi ? F::clamp_hi : k);
  return F::from_bits(static_cast<typename F::uint>(k + F::bias) << F::mant_bits);
}
template <class T>
CRUX_SCALAR_INLINE T with_field(T x, int32_t f) noexcept {
  using F = fmt<T>;
  return F::from_bits((F::to_bits(x) & F::keep_mask) | (static_cast<typename F::uint>(f) << F::mant_bits));
}
template <class T>
CRUX_SCALAR_INLINE bool infinite(T x) noexcept {
  return fabs(x) == static_cast<T>(__builtin_huge_val());
}
template <class T>
CRUX_SCALAR_INLINE bool is_nan(T x) noexcept {
  return x != x;
}
template <class T>
CRUX_SCALAR_INLINE bool finite(T x) noexcept {
  return efield(x) != fmt<T>::emax_field;
}
template <class T>
CRUX_SCALAR_INLINE T box(T x) noexcept {
  return infinite(x) ? copysign(T(1), x) : copysign(T(0), x);
}

// (s, err) with s + err = x + y exactly.
template <class T>
CRUX_SCALAR_INLINE T two_sum(T x, T y, T* err) noexcept {
  const T s = x + y;
  const T v = s - x;
  *err = (x - (s - v)) + (y - v);
  return s;
}

// ---- special values (gen) ------------------------------------------------------------
// f(x, z) as the format's gen functors form it: float plain products, double
// with one fma per part.
template <class T>
CRUX_SCALAR_INLINE void product_formula(T xr, T xi, T zr, T zi, T* yr, T* yi) noexcept {
  if constexpr (sizeof(T) == 4) {
    *yr = xr * zr - xi * zi;
    *yi = xi * zr + xr * zi;
  } else {
    *yr = fma(xr, zr, xi * (-zi));
    *yi = fma(xi, zr, xr * zi);
  }
}

template <class T>
__attribute__((noinline)) void special_values(T ar, T ai, T br, T bi, T* py) noexcept {
  const T inf = static_cast<T>(__builtin_huge_val());
  const bool a_zero = (ar == T(0)) & (ai == T(0)), b_zero = (br == T(0)) & (bi == T(0));
  const bool a_inf = infinite(ar) | infinite(ai), b_inf = infinite(br) | infinite(bi);
  const bool a_nan = is_nan(ar) | is_nan(ai), b_nan = is_nan(br) | is_nan(bi);
  T yr, yi;
  if (!a_zero && !b_zero && a_inf && (b_inf || !b_nan)) {
    T zr = is_nan(br) ? copysign(T(0), br) : br;
    T zi = is_nan(bi) ? copysign(T(0), bi) : bi;
    if (b_inf) {
      zr = box(zr);
      zi = box(zi);
    }
    product_formula(box(ar), box(ai), zr, zi, &yr, &yi);
    yr *= inf;
    yi *= inf;
  } else if (!a_zero && !b_zero && !a_inf && !a_nan && b_inf) {
    product_formula(ar, ai, box(br), box(bi), &yr, &yi);
    yr *= inf;
    yi *= inf;
  } else if (a_nan || b_nan) {
    product_formula(is_nan(ar) ? ar : T(1), is_nan(ai) ? ai : T(1), is_nan(br) ? br : T(1),
                    is_nan(bi) ? bi : T(1), &yr, &yi);
  } else {
    auto unit = [](T x) { return (x == T(0) || infinite(x)) ? x : copysign(T(1), x); };
    product_formula(unit(ar), unit(ai), unit(br), unit(bi), &yr, &yi);
  }
  py[0] = yr;
  py[1] = yi;
}

// ---- complex float, ep and la --------------------------------------------------------
__attribute__((noinline)) int mul_c_ep_slow(float ar, float ai, float br, float bi, float* py) noexcept {
  if (finite(ar) & finite(ai) & finite(br) & finite(bi)) {
    const double dar = ar, dai = ai, dbr = br, dbi = bi;
    py[0] = static_cast<float>(dar * dbr - dai * dbi);
    py[1] = static_cast<float>(dai * dbr + dar * dbi);
    return 0;
  }
  special_values(ar, ai, br, bi, py);
  return 0;
}

CRUX_SCALAR_INLINE int mul_c_ep(const std::complex<float>* a, const std::complex<float>* b,
                                std::complex<float>* y) noexcept {
  const float* pa = parts(a);
  const float* pb = parts(b);
  const float ar = pa[0], ai = pa[1], br = pb[0], bi = pb[1];
  const float q = fmaf(ai, bi, 0.0f);
  const float re = fmaf(ar, br, -q);
  const float p = fmaf(ar, bi, 0.0f);
  const float im = fmaf(ai, br, p);
  const bool keep = (fabs(re) > fmaf(fabs(q), 0x1p-10f, 0.0f)) & (fabs(im) > fmaf(fabs(p), 0x1p-10f, 0.0f));
  float* py = parts(y);
  if (__builtin_expect(keep, 1)) {
    py[0] = re;
    py[1] = im;
    return 0;
  }
  return mul_c_ep_slow(ar, ai, br, bi, py);
}

__attribute__((noinline)) int mul_c_la_slow(float ar, float ai, float br, float bi, float* py) noexcept {
  if (finite(ar) & finite(ai) & finite(br) & finite(bi)) {
    const double dar = ar, dai = ai, dbr = br, dbi = bi;
    const float yr = static_cast<float>(dar * dbr - dai * dbi);
    const float yi = static_cast<float>(dai * dbr + dar * dbi);
    py[0] = yr;
    py[1] = yi;
    return (infinite(yr) | infinite(yi)) ? kStatusOverflow : 0;
  }
  special_values(ar, ai, br, bi, py);
  return 0;
}

CRUX_SCALAR_INLINE int mul_c_la(const std::complex<float>* a, const std::complex<float>* b,
                                std::complex<float>* y) noexcept {
  const float* pa = parts(a);
  const float* pb = parts(b);
  const float ar = pa[0], ai = pa[1], br = pb[0], bi = pb[1];
  const double dar = ar, dai = ai, dbr = br, dbi = bi;
  const double q = fma(dai, dbi, 0.0);
  const float re = static_cast<float>(fma(dar, dbr, -q));
  const double p = fma(dar, dbi, 0.0);
  const float im = static_cast<float>(fma(dai, dbr, p));
  float* py = parts(y);
  if (__builtin_expect(finite(re) & finite(im), 1)) {
    py[0] = re;
    py[1] = im;
    return 0;
  }
  return mul_c_la_slow(ar, ai, br, bi, py);
}

// ---- the exponent-exact core of the nolut functors ----------------------------------------
template <class T>
struct split {
  T m;
  int32_t k;
};

// x = m 2^k with m in +-[1, 2); zeros, infinities and NaN keep m = x, k = 0.
// A subnormal is scaled first: by 2^25 (float) or 2^54 (double).
template <class T>
CRUX_SCALAR_INLINE split<T> decompose(T x) noexcept {
  using F = fmt<T>;
  if (x == T(0) || !finite(x)) return {x, 0};
  constexpr int32_t up = sizeof(T) == 4 ? 25 : 54;
  T s = x;
  int32_t k;
  if (efield(x) == 0) {
    s = x * pow2<T>(up);
    k = efield(s) - F::bias - up;
  } else {
    k = efield(x) - F::bias;
  }
  return {with_field(s, F::bias), k};
}

// (h1 + l1) 2^e1 + (h2 + l2) 2^e2 rounded once; sets the flags it meets.
template <class T>
CRUX_SCALAR_INLINE T core_add(int32_t e1, T h1, T l1, int32_t e2, T h2, T l2, int* underflow,
                              int* overflow) noexcept {
  using F = fmt<T>;
  constexpr bool single = sizeof(T) == 4;
  int32_t e = e1, eo = e2;
  T hl = h1, ll = l1, ho = h2, lo = l2;
  if (e1 < e2) {
    e = e2, eo = e1, hl = h2, ll = l2, ho = h1, lo = l1;
  }
  const T sc = pow2<T>(eo - e);
  ho = ho * sc;
  lo = lo * sc;
  T err;
  const T s = two_sum(hl, ho, &err);
  const T t = err + (ll + lo);
  const T hh = s + t;
  const T l = t - (hh - s);
  if (e == 0) {
    const T v = hh + l;
    if (infinite(v)) *overflow = 1;
    if (efield(v) == 0) *underflow = 1;
    return v;
  }
  if (hh == T(0)) return hh;
  constexpr int32_t low_limit = single ? -277 : -2098, high_limit = single ? 276 : 2097;
  constexpr T tiny = single ? T(0x1p-80) : T(0x1p-600), huge = single ? T(0x1p80) : T(0x1p600);
  if (e < low_limit) {
    *underflow = 1;
    return copysign(tiny, hh + l) * tiny;
  }
  if (e > high_limit) {
    *overflow = 1;
    return copysign(huge, hh + l) * huge;
  }
  const split<T> h = decompose(hh);
  constexpr int32_t lo_e = single ? -152 : -1077, hi_e = single ? 129 : 1025;
  int32_t ep = e > lo_e - h.k ? e : lo_e - h.k;
  ep = ep < hi_e - h.k ? ep : hi_e - h.k;
  const int32_t t2 = ep + h.k;
  const int32_t q1 = t2 >> 1;
  const int32_t q2 = t2 - q1;
  const int32_t d = q2 - h.k;
  const int32_t r1 = d >> 1;
  const int32_t r2 = d - r1;
  const T v = fused(pow2<T>(r1) * pow2<T>(r2), l, h.m * pow2<T>(q2)) * pow2<T>(q1);
  if (infinite(v)) *overflow = 1;
  if (efield(v) == 0) *underflow = 1;
  (void)F::bias;
  return v;
}

// The nolut functors' slow path: finite operands off the fast path.
template <class T>
__attribute__((noinline)) int nolut_slow(T ar, T ai, T br, T bi, T* py) noexcept {
  if (!(finite(ar) & finite(ai) & finite(br) & finite(bi))) {
    special_values(ar, ai, br, bi, py);
    return 0;
  }
  if ((ar == T(0)) | (ai == T(0)) | (br == T(0)) | (bi == T(0))) {
    const T yr = ar * br - ai * bi;
    const T yi = ai * br + ar * bi;
    py[0] = yr;
    py[1] = yi;
    return (infinite(yr) | infinite(yi)) ? kStatusOverflow : 0;
  }
  const split<T> sar = decompose(ar), sai = decompose(ai), sbr = decompose(br), sbi = decompose(bi);
  int underflow = 0, overflow = 0;
  // Real part: m_ar m_br and -(m_ai m_bi), each with its residual.
  const T h1 = sar.m * sbr.m, l1 = fused(sar.m, sbr.m, -h1);
  T h2, l2;
  if constexpr (sizeof(T) == 4) {
    h2 = sbi.m * (-sai.m);
    l2 = fused(-sai.m, sbi.m, -h2);
  } else {
    const T p = sai.m * sbi.m;
    h2 = -p;
    l2 = -fused(sai.m, sbi.m, -p);
  }
  const T h3 = sai.m * sbr.m, l3 = fused(sai.m, sbr.m, -h3);
  const T h4 = sar.m * sbi.m, l4 = fused(sar.m, sbi.m, -h4);
  const T yr = core_add(sar.k + sbr.k, h1, l1, sai.k + sbi.k, h2, l2, &underflow, &overflow);
  const T yi = core_add(sai.k + sbr.k, h3, l3, sar.k + sbi.k, h4, l4, &underflow, &overflow);
  py[0] = yr;
  py[1] = yi;
  return overflow ? kStatusOverflow : (underflow ? kStatusUnderflow : 0);
}

// The nolut fast path (every exponent field in [1, max - 2]), branch-free.
template <class T>
CRUX_SCALAR_INLINE int mul_nolut(const std::complex<T>* a, const std::complex<T>* b, std::complex<T>* y) noexcept {
  using F = fmt<T>;
  using U = typename F::uint;
  const T* pa = parts(a);
  const T* pb = parts(b);
  const T ar = pa[0], ai = pa[1], br = pb[0], bi = pb[1];
  const int32_t ear = efield(ar), eai = efield(ai), ebr = efield(br), ebi = efield(bi);
  const int32_t top = F::emax_field - 2;
  const bool fast = (ear >= 1) & (ear <= top) & (eai >= 1) & (eai <= top) & (ebr >= 1) & (ebr <= top) &
                    (ebi >= 1) & (ebi <= top);
  constexpr U two_bias = static_cast<U>(2 * F::bias) << F::mant_bits;
  auto mant = [&](T x) { return fused(F::from_bits(two_bias - (F::to_bits(x) & F::exp_mask)), x, T(0)); };
  const T mar = mant(ar), mai = mant(ai), mbr = mant(br), mbi = mant(bi);
  const T p1 = fused(mar, mbr, T(0)), r1 = fused(mar, mbr, -p1);
  const T p2 = fused(-mai, mbi, T(0)), r2 = fused(-mai, mbi, -p2);
  const T p3 = fused(mai, mbr, T(0)), r3 = fused(mai, mbr, -p3);
  const T p4 = fused(mar, mbi, T(0)), r4 = fused(mar, mbi, -p4);
  const int32_t x1 = ear + ebr, x2 = eai + ebi, x3 = eai + ebr, x4 = ear + ebi;
  const int32_t xr = x1 > x2 ? x1 : x2, xi = x3 > x4 ? x3 : x4;
  const T s1 = pow2<T>(x1 - xr), s2 = pow2<T>(x2 - xr), s3 = pow2<T>(x3 - xi), s4 = pow2<T>(x4 - xi);
  T err;
  const T sr = two_sum(fused(s1, p1, T(0)), fused(s2, p2, T(0)), &err);
  const T rr = sr + (err + (fused(s1, r1, T(0)) + fused(s2, r2, T(0))));
  const T si = two_sum(fused(s3, p3, T(0)), fused(s4, p4, T(0)), &err);
  const T ri = si + (err + (fused(s3, r3, T(0)) + fused(s4, r4, T(0))));
  const int32_t hr = xr >> 1, hi = xi >> 1;
  const T yr = fused(pow2<T>(hr - F::bias), fused(pow2<T>(xr - hr - F::bias), rr, T(0)), T(0));
  const T yi = fused(pow2<T>(hi - F::bias), fused(pow2<T>(xi - hi - F::bias), ri, T(0)), T(0));
  T* py = parts(y);
  if (__builtin_expect(fast, 1)) {
    py[0] = yr;
    py[1] = yi;
    return (infinite(yr) | infinite(yi)) ? kStatusOverflow : 0;
  }
  return nolut_slow(ar, ai, br, bi, py);
}

// ---- complex double, gen ---------------------------------------------------------------
// Head and tail of p1 + p2 (each a rounded product p with its residual r).
CRUX_SCALAR_INLINE double combine(double p1, double r1, double p2, double r2, double* tail) noexcept {
  double es, et;
  const double s = two_sum(p1, p2, &es);
  const double t = two_sum(r1, r2, &et);
  const double u = s + t;
  const double v = (s - u) + t;
  const double w = es + et;
  *tail = v + w;
  return u;
}
CRUX_SCALAR_INLINE void accurate_product(double ar, double ai, double br, double bi, bool fused_products,
                                         double* yr, double* yi) noexcept {
  const double p1 = fused_products ? fma(ar, br, 0.0) : ar * br, r1 = fma(ar, br, -p1);
  const double p2 = fused_products ? fma(ai, bi, 0.0) : ai * bi, r2 = fma(ai, bi, -p2);
  const double p3 = fused_products ? fma(ai, br, 0.0) : ai * br, r3 = fma(ai, br, -p3);
  const double p4 = fused_products ? fma(ar, bi, 0.0) : ar * bi, r4 = fma(ar, bi, -p4);
  double tr, ti;
  const double ur = combine(p1, r1, -p2, -r2, &tr);
  const double ui = combine(p3, r3, p4, r4, &ti);
  *yr = ur + tr;
  *yi = ui + ti;
}

// One part of the rescaled path: m1 n1 2^(k1+j1) +- m2 n2 2^(k2+j2).
CRUX_SCALAR_INLINE double rescaled_part(split<double> m1, split<double> n1, split<double> m2, split<double> n2,
                                        bool difference, bool* overflow) noexcept {
  const int32_t e1 = m1.k + n1.k, e2 = m2.k + n2.k;
  double a1 = m1.m, b1 = n1.m, a2 = m2.m, b2 = n2.m;
  int32_t base = e1;
  if (e1 > e2 + 79) {
    a2 = 0.0, b2 = 0.0;
  } else if (e2 > e1 + 79) {
    a1 = 0.0, b1 = 0.0, base = e2;
  } else {
    b2 = b2 * pow2<double>(e2 - e1);
  }
  const double p1 = a1 * b1, r1 = fma(a1, b1, -p1);
  double p2 = a2 * b2, r2 = fma(a2, b2, -p2);
  if (difference) p2 = -p2, r2 = -r2;
  double l;
  double u = combine(p1, r1, p2, r2, &l);
  if (u == 0.0) return u;
  const int32_t eu = efield(u);
  const double s = pow2<double>(1023 - eu);
  u = u * s;
  l = l * s;
  const int32_t rexp = eu - 1023 + base;
  const double c = u * 134217729.0;
  double uh = c - (c - u);
  double ut = (u - uh) + l;
  double r = uh + ut;
  const int32_t er = efield(r);
  const double s2 = pow2<double>(1023 - er);
  r = r * s2;
  uh = uh * s2;
  ut = ut * s2;
  const int32_t kk = er + rexp;
  if (kk > 2046) {
    *overflow = true;
    return r * 0x1p1023 * 0x1p1023;
  }
  if (kk >= 1) return with_field(r, kk);
  if (kk >= -12) {
    const double g = pow2<double>(kk - 970);
    return (uh * g) * 0x1p-53 + (ut * g) * 0x1p-53;
  }
  if (kk >= -52) return with_field(r, kk + 53) * 0x1p-53;
  return r * 0x1p-1022 * 0x1p-1022;
}

// The shared slow path of the gen functors; `report`: 0x4 on overflow.
__attribute__((noinline)) int mul_z_slow(double ar, double ai, double br, double bi, double* py,
                                         bool report) noexcept {
  const int32_t e[4] = {efield(ar), efield(ai), efield(br), efield(bi)};
  bool in_range = true, special = false;
  for (int32_t x : e) {
    in_range &= (x >= 564) & (x <= 1532);
    special |= x == 2047;
  }
  if (in_range) {
    accurate_product(ar, ai, br, bi, false, &py[0], &py[1]);
    return 0;
  }
  if (special) {
    special_values(ar, ai, br, bi, py);
    return 0;
  }
  const bool zr = ar == 0.0, zi = ai == 0.0, wr = br == 0.0, wi = bi == 0.0;
  if (zr | zi | wr | wi) {
    double re, im;
    if ((zr | wr) & (zi | wi)) {
      re = fma(ar, br, ai * (-bi));
    } else if (zr | wr) {
      re = bi * (-ai);
    } else {
      re = ar * br;
    }
    if ((zi | wr) & (zr | wi)) {
      im = fma(ai, br, ar * bi);
    } else if (zi | wr) {
      im = ar * bi;
    } else {
      im = ai * br;
    }
    py[0] = re;
    py[1] = im;
    return (report & (infinite(re) | infinite(im))) ? kStatusOverflow : 0;
  }
  const split<double> sar = decompose(ar), sai = decompose(ai), sbr = decompose(br), sbi = decompose(bi);
  bool overflow = false;
  const double re = rescaled_part(sar, sbr, sai, sbi, true, &overflow);
  const double im = rescaled_part(sai, sbr, sar, sbi, false, &overflow);
  py[0] = re;
  py[1] = im;
  return (report & overflow) ? kStatusOverflow : 0;
}

CRUX_SCALAR_INLINE int mul_z_ep(const std::complex<double>* a, const std::complex<double>* b,
                                std::complex<double>* y) noexcept {
  const double* pa = parts(a);
  const double* pb = parts(b);
  const double ar = pa[0], ai = pa[1], br = pb[0], bi = pb[1];
  const double q = ai * bi;
  const double re = fma(ar, br, -q);
  const double p = ar * bi;
  const double im = fma(ai, br, p);
  const bool keep = (fabs(re) > 0x1p-20 * fabs(q)) & (fabs(im) > 0x1p-20 * fabs(p));
  double* py = parts(y);
  if (__builtin_expect(keep, 1)) {
    py[0] = re;
    py[1] = im;
    return 0;
  }
  return mul_z_slow(ar, ai, br, bi, py, false);
}

CRUX_SCALAR_INLINE bool in_fast_range(double x) noexcept {
  const uint32_t h = static_cast<uint32_t>((bits(x) >> 32) & 0x7FFFFFFFu);
  return (h >= 0x23400000u) & (h <= 0x5FD6A09Du);
}

CRUX_SCALAR_INLINE int mul_z_la(const std::complex<double>* a, const std::complex<double>* b,
                                std::complex<double>* y) noexcept {
  const double* pa = parts(a);
  const double* pb = parts(b);
  const double ar = pa[0], ai = pa[1], br = pb[0], bi = pb[1];
  const bool fast = in_fast_range(ar) & in_fast_range(ai) & in_fast_range(br) & in_fast_range(bi);
  const double k = 134217729.0;
  double yr, yi;
  accurate_product(fast ? ar : k, fast ? ai : k, fast ? br : k, fast ? bi : k, true, &yr, &yi);
  double* py = parts(y);
  if (__builtin_expect(fast, 1)) {
    py[0] = yr;
    py[1] = yi;
    return 0;
  }
  return mul_z_slow(ar, ai, br, bi, py, true);
}

#define CRUX_MUL_COMPLEX_BODY(name, R, method)                                                          \
  CRUX_SCALAR_INLINE int name##_body(const std::complex<R>* a, const std::complex<R>* b,                \
                                     std::complex<R>* y) noexcept {                                     \
    return method(a, b, y);                                                                             \
  }
CRUX_MUL_COMPLEX_BODY(mul_c_ep_gen, float, mul_c_ep)
CRUX_MUL_COMPLEX_BODY(mul_c_la_gen, float, mul_c_la)
CRUX_MUL_COMPLEX_BODY(mul_c_ha_gen, float, mul_c_la)
CRUX_MUL_COMPLEX_BODY(mul_c_ha_nolut, float, mul_nolut<float>)
CRUX_MUL_COMPLEX_BODY(mul_z_ep_gen, double, mul_z_ep)
CRUX_MUL_COMPLEX_BODY(mul_z_la_gen, double, mul_z_la)
CRUX_MUL_COMPLEX_BODY(mul_z_ha_gen, double, mul_z_la)
CRUX_MUL_COMPLEX_BODY(mul_z_ha_nolut, double, mul_nolut<double>)
#undef CRUX_MUL_COMPLEX_BODY

}  // namespace
}  // namespace mul_complex_method

namespace impl {
using mul_complex_method::mul_c_ep_gen_body;
using mul_complex_method::mul_c_la_gen_body;
using mul_complex_method::mul_c_ha_gen_body;
using mul_complex_method::mul_c_ha_nolut_body;
using mul_complex_method::mul_z_ep_gen_body;
using mul_complex_method::mul_z_la_gen_body;
using mul_complex_method::mul_z_ha_gen_body;
using mul_complex_method::mul_z_ha_nolut_body;
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
