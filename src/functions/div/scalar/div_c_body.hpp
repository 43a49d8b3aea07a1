// Complex float division, y = a / b: the inline bodies.  a = ar + i ai,
// b = br + i bi; all three methods work in double on the widened parts
// (products of two widened floats are exact).
//
// ep: numerators nr = fma(ar, br, fma(ai, bi, +0)), ni = fma(ai, br,
//   -fma(ar, bi, +0)), squared modulus d = fma(br, br, fma(bi, bi, +0)), the
//   float reciprocal rf = 1/(float)d, yr = (float)fma(nr, rf, +0), yi likewise.
//   No special case and no status.  Where (float)d or rf is not a normal
//   float (|b| beyond about 2^-63 .. 2^63) the float reciprocal would be 0,
//   subnormal or infinite and wreck the quotient of finite operands; there,
//   for finite operands and a non-zero divisor, the double reciprocal 1/d of
//   la is taken instead.  Zero divisors and non-finite operands keep the
//   plain ep results (NaN parts).
// la = ha: main path r = 1/d (double), yr0 = (float)fma(nr, r, +0), yi0
//   likewise; it stands when both parts are finite.  Otherwise the first of:
//   S1 b zero: (NaN, NaN) when a has a NaN part and no infinite part, else
//      (ar * s, ai * s) with s = infinity of br's sign.
//   S2 all parts finite (the quotient overflowed, or d under/overflowed):
//      a true division in double, yr = (float)((ar br + ai bi) / D) with
//      D = br^2 + bi^2, yi = (float)((ai br - ar bi) / D); status 0x4 when a
//      part is infinite.
//   S3 a finite, b with an infinite part: b boxed to (+-1 for an infinite
//      part, signed zero otherwise); both parts of b infinite and |ar|, |ai|
//      >= 2^81: a scaled by 2^-48 so the float sums stay finite;
//      y = (0 * (ar br' + ai bi'), 0 * (ai br' - ar bi')) in float.
//   S4 a with an infinite part, b finite: a boxed likewise,
//      y = (inf * (ar' br + ai' bi), inf * (ai' br - ar' bi)) in float.
//   S5 otherwise (NaN, NaN).
//   Complex division never reports a singularity; 0x4 is the only status.
#pragma once

#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace div_c_method {
namespace {

using impl::bits;
using impl::copysign;
using impl::exponent_field;
using impl::f32_from_bits;
using impl::fabs;
using impl::fma;
using impl::kStatusOverflow;
using impl::parts;

CRUX_SCALAR_INLINE bool finite(float x) noexcept { return exponent_field(x) != 0xFFu; }
CRUX_SCALAR_INLINE bool infinite(float x) noexcept { return fabs(x) == __builtin_huge_valf(); }
CRUX_SCALAR_INLINE bool is_nan(float x) noexcept { return x != x; }
CRUX_SCALAR_INLINE bool normal(float x) noexcept {
  const uint32_t e = exponent_field(x);
  return e != 0u && e != 0xFFu;
}

// A NaN part leaves as the one quiet NaN 0x7FC00000: which operand's NaN an
// operation passes on, and its sign, would otherwise follow how the compiler
// ordered and fused each copy of the code (functor, kernel loop, core).
CRUX_SCALAR_INLINE float quiet(float x) noexcept { return is_nan(x) ? __builtin_nanf("") : x; }

struct numerators {
  double nr, ni, d;
};

CRUX_SCALAR_INLINE numerators widen(const float* pa, const float* pb) noexcept {
  const double ar = pa[0], ai = pa[1], br = pb[0], bi = pb[1];
  return {fma(ar, br, fma(ai, bi, 0.0)), fma(ai, br, -fma(ar, bi, 0.0)), fma(br, br, fma(bi, bi, 0.0))};
}

CRUX_SCALAR_INLINE int div_c_ep(const std::complex<float>* a, const std::complex<float>* b,
                                std::complex<float>* y) noexcept {
  const float* pa = parts(a);
  const float* pb = parts(b);
  const numerators n = widen(pa, pb);
  const float df = static_cast<float>(n.d);
  const float rf = 1.0f / df;
  const bool operands_finite = finite(pa[0]) & finite(pa[1]) & finite(pb[0]) & finite(pb[1]);
  const bool float_reciprocal_fails = !(normal(df) & normal(rf));
  const double rd = 1.0 / n.d;
  const double r = (float_reciprocal_fails & operands_finite & (n.d != 0.0)) ? rd : static_cast<double>(rf);
  const float yr = static_cast<float>(fma(n.nr, r, 0.0));
  const float yi = static_cast<float>(fma(n.ni, r, 0.0));
  float* py = parts(y);
  py[0] = quiet(yr);
  py[1] = quiet(yi);
  return 0;
}

// The special cases of la and ha (main result not finite).
CRUX_SCALAR_INLINE int div_c_special_cases(float ar, float ai, float br, float bi, float* py) noexcept {
  const float inf = __builtin_huge_valf();
  if (br == 0.0f && bi == 0.0f) {
    const bool a_nan = is_nan(ar) | is_nan(ai);
    const bool a_inf = infinite(ar) | infinite(ai);
    if (a_nan && !a_inf) {
      const float nan = __builtin_nanf("");
      py[0] = nan;
      py[1] = nan;
      return 0;
    }
    const float s = copysign(inf, br);
    py[0] = ar * s;
    py[1] = ai * s;
    return 0;
  }
  const bool a_finite = finite(ar) & finite(ai);
  const bool b_finite = finite(br) & finite(bi);
  if (a_finite && b_finite) {
    const double dar = ar, dai = ai, dbr = br, dbi = bi;
    const double dd = dbr * dbr + dbi * dbi;
    const float yr = static_cast<float>((dar * dbr + dai * dbi) / dd);
    const float yi = static_cast<float>((dai * dbr - dar * dbi) / dd);
    py[0] = yr;
    py[1] = yi;
    return (infinite(yr) | infinite(yi)) ? kStatusOverflow : 0;
  }
  const bool b_inf = infinite(br) | infinite(bi);
  if (a_finite && b_inf) {
    const float cr = infinite(br) ? copysign(1.0f, br) : copysign(0.0f, br);
    const float ci = infinite(bi) ? copysign(1.0f, bi) : copysign(0.0f, bi);
    float xr = ar, xi = ai;
    if (infinite(br) && infinite(bi) && exponent_field(ar) > 207u && exponent_field(ai) > 207u) {
      xr = f32_from_bits(bits(ar) - (48u << 23));
      xi = f32_from_bits(bits(ai) - (48u << 23));
    }
    py[0] = 0.0f * (xr * cr + xi * ci);
    py[1] = 0.0f * (xi * cr - xr * ci);
    return 0;
  }
  const bool a_inf = infinite(ar) | infinite(ai);
  if (a_inf && b_finite) {
    const float cr = infinite(ar) ? copysign(1.0f, ar) : copysign(0.0f, ar);
    const float ci = infinite(ai) ? copysign(1.0f, ai) : copysign(0.0f, ai);
    py[0] = inf * (cr * br + ci * bi);
    py[1] = inf * (ci * br - cr * bi);
    return 0;
  }
  const float nan = __builtin_nanf("");
  py[0] = nan;
  py[1] = nan;
  return 0;
}

// Out of line: rare, and the main loops should not carry them.  NaN parts
// leave quiet (see quiet()).
__attribute__((noinline)) int div_c_special(float ar, float ai, float br, float bi, float* py) noexcept {
  float y[2];
  const int st = div_c_special_cases(ar, ai, br, bi, y);
  py[0] = quiet(y[0]);
  py[1] = quiet(y[1]);
  return st;
}

CRUX_SCALAR_INLINE int div_c_la(const std::complex<float>* a, const std::complex<float>* b,
                                std::complex<float>* y) noexcept {
  const float* pa = parts(a);
  const float* pb = parts(b);
  const float ar = pa[0], ai = pa[1], br = pb[0], bi = pb[1];
  const numerators n = widen(pa, pb);
  const double r = 1.0 / n.d;
  const float yr = static_cast<float>(fma(n.nr, r, 0.0));
  const float yi = static_cast<float>(fma(n.ni, r, 0.0));
  float* py = parts(y);
  if (__builtin_expect(finite(yr) & finite(yi), 1)) {
    py[0] = yr;
    py[1] = yi;
    return 0;
  }
  return div_c_special(ar, ai, br, bi, py);
}

CRUX_SCALAR_INLINE int div_c_ep_gen_body(const std::complex<float>* a, const std::complex<float>* b,
                                         std::complex<float>* y) noexcept {
  return div_c_ep(a, b, y);
}
CRUX_SCALAR_INLINE int div_c_la_gen_body(const std::complex<float>* a, const std::complex<float>* b,
                                         std::complex<float>* y) noexcept {
  return div_c_la(a, b, y);
}
CRUX_SCALAR_INLINE int div_c_ha_gen_body(const std::complex<float>* a, const std::complex<float>* b,
                                         std::complex<float>* y) noexcept {
  return div_c_la(a, b, y);
}

}  // namespace
}  // namespace div_c_method

namespace impl {
using div_c_method::div_c_ep_gen_body;
using div_c_method::div_c_la_gen_body;
using div_c_method::div_c_ha_gen_body;
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
