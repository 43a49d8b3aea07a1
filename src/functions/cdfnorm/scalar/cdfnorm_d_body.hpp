// Double-precision normal distribution function Phi(x) = erfc(-x/sqrt 2)/2.
//
// The complementary error function's method (functions/erfc/scalar/
// erfc_d_body.hpp) on the upper tail Q(z) = 1 - Phi(z) and the density
// phi(z): the grid reduction of |x| (erfc_grid.hpp), one table pair per node
// c holding 2^128*Q(c) and 2^128*phi(c), and
//     2^128 Q(c + r) = V - D*r*(1 + K),  K = -t/2 + t^2/6 - u/6 - ...
// (t = c*r, u = r^2), whose truncations are erfc's evaluated at t/2 and u/2:
// every coefficient is erfc's times a power of two.  One final fused
// multiply-add by -+2^-128 (plus 1 for a clear sign bit) gives Phi with one
// rounding, subnormal results included.
//  - ep: grid 1/64 (2465 nodes), 11 coefficients.
//  - la: grid 1/128 (4928 nodes), 19 coefficients.
//  - ha: grid 1/128; value truncated, the slope packed with its exponent
//    relative to the value's (+1: the slope can be below the value) and a
//    9-bit tail correction; the first-order step's rounding error carried.
// x <= T = -38.485408335567335 (Phi(T) rounds to 2^-1074, every double below
// gives less than 2^-1075) and NaN leave the main path: 2^-1074 at T, +0 with
// the underflow status below, +0 for -Inf, x*x for NaN.  A +0 of the main
// path (ep at the double just above T) reports the underflow status too.
// Tables: tools/erfc/gen_erfc_tables.py.  Design errors: ep relative 3.4e-10,
// la 1.6 ulp, ha 0.75 ulp (measured: tools/accuracy, see the README).
//
// Main pass (internal/two_pass.hpp): the main path for every element; the
// threshold test (NaN included) and a zero result as the flag.
#pragma once

#include "functions/erfc/scalar/erfc_grid.hpp"
#include "internal/prelude.hpp"
#include "internal/two_pass.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace cdfnorm_d_method {
namespace {

using impl::bits;
using impl::f64_from_bits;
using impl::fma;
using impl::horner;

// Pairs (value word, slope word) of the nodes j/64 (ep) and j/128 (la, ha).
constexpr uint64_t internal_dcdfnorm_ep_data[2 * 2465] = {
#include "functions/cdfnorm/scalar/tables/cdfnorm_d_ep.inc"
};
constexpr uint64_t internal_dcdfnorm_la_data[2 * 4928] = {
#include "functions/cdfnorm/scalar/tables/cdfnorm_d_la.inc"
};
constexpr uint64_t internal_dcdfnorm_ha_data[2 * 4928] = {
#include "functions/cdfnorm/scalar/tables/cdfnorm_d_ha.inc"
};

constexpr double kClampEp = 38.5;          // the last ep node
constexpr double kClampLaHa = 38.4921875;  // the last la/ha node
constexpr double kShifterEp = f64_from_bits(0x42D0000000000000ull);    // 2^46: grid 1/64
constexpr double kShifterLaHa = f64_from_bits(0x42C0000000000000ull);  // 2^45: grid 1/128
constexpr double kTwoM128 = f64_from_bits(0x37F0000000000000ull);
constexpr double kThreshold = f64_from_bits(0xC0433E21DC3F3BD7ull);  // T = -38.485408335567335

// The coefficients: erfc's (the bits of erfc_d_body.hpp) times 2^-(a+b) for
// the term t^a*u^b, each checked against its decimal.
constexpr double p2(int e) {
  double s = 1.0;
  for (int i = 0; i < e; ++i) s *= 0.5;
  return s;
}
// ep: p = Horner(t; e1, e2, e5, e7, e9, e10), q = Horner(t; e3, e4, e6, e8).
constexpr double kE1 = f64_from_bits(0xBF6A1FDD30652EA1ull) * p2(7);
constexpr double kE2 = f64_from_bits(0x3F8A1F05F5094FB6ull) * p2(6);
constexpr double kE5 = f64_from_bits(0xBFA6C15C3DA087D4ull) * p2(5);
constexpr double kE7 = f64_from_bits(0x3FC111066671A484ull) * p2(4);
constexpr double kE9 = f64_from_bits(0xBFD555555ADC4EA0ull) * p2(3);
constexpr double kE10 = f64_from_bits(0x3FE555555933BC54ull) * p2(2);
constexpr double kE3 = f64_from_bits(0x3FCCBC5887DF9127ull) * p2(4);
constexpr double kE4 = f64_from_bits(0xBFD9E0A0FBE743D2ull) * p2(3);
constexpr double kE6 = f64_from_bits(0x3FDFFF6F976A22C5ull) * p2(2);
constexpr double kE8 = f64_from_bits(0xBFD554EE2F28F34Dull) * p2(1);
constexpr double kE11 = f64_from_bits(0xBFEFFFFFFFFEB794ull) * p2(1);
static_assert(kE1 == -2.4914234950031343e-05 && kE2 == 0.00019928882331276897 && kE3 == 0.014031116148495016 &&
              kE4 == -0.05054190707199492 && kE5 == -0.0013888741291414501 && kE6 == 0.12499139258046472 &&
              kE7 == 0.008333253861751773 && kE8 == -0.16665437033398192 && kE9 == -0.04166666731012225 &&
              kE10 == 0.166666668468198 && kE11 == -0.49999999999533284);
constexpr double kEpP[] = {kE1, kE2, kE5, kE7, kE9, kE10};
constexpr double kEpQ[] = {kE3, kE4, kE6, kE8};

// la: a = Horner(t; l1, l2, l7, l10, l13, l15, l18, l19),
// b = Horner(t; l3, l4, l8, l11, l14, l16), g = Horner(t; l5, l6, l9, l12).
constexpr double kL1 = f64_from_bits(0xBF2282C89A04C65Full) * p2(9);
constexpr double kL2 = f64_from_bits(0x3F472360BAC04E70ull) * p2(8);
constexpr double kL7 = f64_from_bits(0xBF6A019F4F234617ull) * p2(7);
constexpr double kL10 = f64_from_bits(0x3F8A019F5AEED25Full) * p2(6);
constexpr double kL13 = f64_from_bits(0xBFA6C16C16D06420ull) * p2(5);
constexpr double kL15 = f64_from_bits(0x3FC11111111AB082ull) * p2(4);
constexpr double kL18 = f64_from_bits(0xBFD555555555548Aull) * p2(3);
constexpr double kL19 = f64_from_bits(0x3FE55555555554CFull) * p2(2);
constexpr double kL3 = f64_from_bits(0xBF8441DF86900A46ull) * p2(7);
constexpr double kL4 = f64_from_bits(0x3FA117ABF1FEA28Cull) * p2(6);
constexpr double kL8 = f64_from_bits(0xBFB8618412BC79ECull) * p2(5);
constexpr double kL11 = f64_from_bits(0x3FCC71C4B73B20B6ull) * p2(4);
constexpr double kL14 = f64_from_bits(0xBFD9999999F3D838ull) * p2(3);
constexpr double kL16 = f64_from_bits(0x3FE0000000379730ull) * p2(2);
constexpr double kL5 = f64_from_bits(0xBFB56433674BA5C2ull) * p2(5);
constexpr double kL6 = f64_from_bits(0x3FC256E8E6045CDFull) * p2(4);
constexpr double kL9 = f64_from_bits(0xBFC5554E249FF4A7ull) * p2(3);
constexpr double kL12 = f64_from_bits(0x3FB9998F9D0729DAull) * p2(2);
constexpr double kL17 = f64_from_bits(0xBFD5555555554ADDull) * p2(1);
static_assert(kL1 == -2.7583350893914007e-07 && kL2 == 2.7582877546535433e-06 && kL3 == -7.727553169448965e-05 &&
              kL4 == 0.000521620710050534 && kL5 == -0.0026112560247965886 && kL6 == 0.008954829711497357 &&
              kL7 == -2.4801575769844717e-05 && kL8 == -0.002976186709829456 && kL9 == -0.020833226189996747 &&
              kL10 == 0.00019841261152255243 && kL11 == 0.013888871042027833 && kL12 == 0.024999851187922896 &&
              kL13 == -0.0013888888891016096 && kL14 == -0.050000000041038495 && kL15 == 0.008333333334427321 &&
              kL16 == 0.12500000010111867 && kL17 == -0.16666666666659227 && kL18 == -0.041666666666665256 &&
              kL19 == 0.16666666666666294);
constexpr double kLaA[] = {kL1, kL2, kL7, kL10, kL13, kL15, kL18, kL19};
constexpr double kLaB[] = {kL3, kL4, kL8, kL11, kL14, kL16};
constexpr double kLaG[] = {kL5, kL6, kL9, kL12};

// ha: a = Horner(t; h1, h2, h9, h12, h15, h18, h20, h23, h24),
// b = Horner(t; h3, h4, h10, h13, h16, h19, h21), g = Horner(t; h5, h6, h11,
// h14, h17), e = fma(h7, t, h8).
constexpr double kH1 = f64_from_bits(0x3EFAEC468D02A083ull) * p2(10);
constexpr double kH2 = f64_from_bits(0xBF2282607C399DBFull) * p2(9);
constexpr double kH9 = f64_from_bits(0x3F471DE30B781626ull) * p2(8);
constexpr double kH12 = f64_from_bits(0xBF6A019F74E36970ull) * p2(7);
constexpr double kH15 = f64_from_bits(0x3F8A01A01A0F4F8Cull) * p2(6);
constexpr double kH18 = f64_from_bits(0xBFA6C16C16CC1D1Dull) * p2(5);
constexpr double kH20 = f64_from_bits(0x3FC111111111108Full) * p2(4);
constexpr double kH23 = f64_from_bits(0xBFD55555555554D9ull) * p2(3);
constexpr double kH24 = f64_from_bits(0x3FE5555555555555ull) * p2(2);
constexpr double kH3 = f64_from_bits(0x3F64D516D3DB4588ull) * p2(8);
constexpr double kH4 = f64_from_bits(0xBF844103D0FA9378ull) * p2(7);
constexpr double kH10 = f64_from_bits(0x3FA1110FFD4FA97Full) * p2(6);
constexpr double kH13 = f64_from_bits(0xBFB861848A3AC063ull) * p2(5);
constexpr double kH16 = f64_from_bits(0x3FCC71C71CB27AB6ull) * p2(4);
constexpr double kH19 = f64_from_bits(0xBFD9999999D359A6ull) * p2(3);
constexpr double kH21 = f64_from_bits(0x3FDFFFFFFFFFF778ull) * p2(2);
constexpr double kH5 = f64_from_bits(0x3FA30107685FC1EFull) * p2(6);
constexpr double kH6 = f64_from_bits(0xBFB561B8921C8BC7ull) * p2(5);
constexpr double kH11 = f64_from_bits(0x3FC24921081BABF0ull) * p2(4);
constexpr double kH14 = f64_from_bits(0xBFC55550D7299C73ull) * p2(3);
constexpr double kH17 = f64_from_bits(0x3FB999999B2E0D33ull) * p2(2);
constexpr double kH7 = f64_from_bits(0x3FA5766603986421ull) * p2(4);
constexpr double kH8 = f64_from_bits(0xBF9898A47706CFA8ull) * p2(3);
constexpr double kH22 = f64_from_bits(0xBFD5555555555019ull) * p2(1);
static_assert(kH1 == 2.5073952525948113e-08 && kH2 == -2.758098356148715e-07 && kH3 == 9.933652673240934e-06 &&
              kH4 == -7.726274292936357e-05 && kH5 == 0.0005799566431488582 && kH6 == -0.0026100735566542996 &&
              kH7 == 0.0026199333631322795 && kH8 == -0.0030024730878838897 && kH9 == 2.7557308290872694e-06 &&
              kH10 == 0.0005208328317370252 && kH11 == 0.008928545055331555 && kH12 == -2.4801577915714438e-05 &&
              kH13 == -0.0029761875792573707 && kH14 == -0.020833266384582005 && kH15 == 0.00019841269843700845 &&
              kH16 == 0.013888888896244605 && kH17 == 0.025000000091961638 && kH18 == -0.0013888888890408243 &&
              kH19 == -0.050000000026261746 && kH20 == 0.008333333333333108 && kH21 == 0.12499999999996969 &&
              kH22 == -0.16666666666662946 && kH23 == -0.041666666666665804 && kH24 == 0.16666666666666666);
constexpr double kHaA[] = {kH1, kH2, kH9, kH12, kH15, kH18, kH20, kH23, kH24};
constexpr double kHaB[] = {kH3, kH4, kH10, kH13, kH16, kH19, kH21};
constexpr double kHaG[] = {kH5, kH6, kH11, kH14, kH17};

// Decoding of the ha pair (the exponent offset is stored plus one).
constexpr uint64_t kFractionAndOffset = 0x007FFFFFFFFFFFFFull;
constexpr uint64_t kExponentMask = 0x7FF0000000000000ull;
constexpr uint64_t kOffsetOne = 0x0010000000000000ull;
constexpr uint64_t kTwoM9Bits = 0x3F60000000000000ull;
constexpr double kTwoM9 = f64_from_bits(kTwoM9Bits);

// Result and status for x <= T and NaN.
CRUX_SCALAR_INLINE int special(double x, double* y) {
  if (x != x) {
    *y = x * x;
    return 0;
  }
  if (x == kThreshold) {
    // Phi(T) lies just above 2^-1075: the smallest subnormal.
    *y = f64_from_bits(1ull);
    return 0;
  }
  *y = 0.0;
  return x == -__builtin_inf() ? 0 : impl::kStatusUnderflow;
}

// Phi from the scaled upper tail of |x|: 1 - Q for a clear sign bit, Q for a
// set one.
CRUX_SCALAR_INLINE double finish(double scaled, double x) {
  const double base = 0.5 - impl::copysign(0.5, -x);
  return fma(scaled, impl::copysign(kTwoM128, -x), base);
}

// The body's tail after the main path's value r.
template <bool kMainOnly>
CRUX_SCALAR_INLINE int settle(double x, double r, double* out) {
  if constexpr (kMainOnly) {
    *out = r;
    return !(x > kThreshold) || r == 0.0;
  }
  if (x > kThreshold) {
    *out = r;
    // +0 from a finite argument underflows like the special branch's.
    return r == 0.0 ? impl::kStatusUnderflow : 0;
  }
  return special(x, out);
}

template <bool kMainOnly = false>
CRUX_SCALAR_INLINE int cdfnorm_d_ep(const double* in, double* out) {
  const double x = *in;
  const erfc_grid::reduced g = erfc_grid::reduce(x, kClampEp, kShifterEp);
  const double V = f64_from_bits(internal_dcdfnorm_ep_data[2 * g.index]);
  const double D = f64_from_bits(internal_dcdfnorm_ep_data[2 * g.index + 1]);
  const double t = g.t, u = g.w, r = g.d;
  const double t2 = fma(t, t, 0.0);
  const double p = horner(t, kEpP);
  const double q = horner(t, kEpQ);
  const double K = fma(p, t2, fma(kE11, t, fma(q, u, 0.0)));
  const double w = fma(D, r, 0.0);
  const double B = fma(K, w, w);
  return settle<kMainOnly>(x, finish(V - B, x), out);
}

template <bool kMainOnly = false>
CRUX_SCALAR_INLINE int cdfnorm_d_la(const double* in, double* out) {
  const double x = *in;
  const erfc_grid::reduced g = erfc_grid::reduce(x, kClampLaHa, kShifterLaHa);
  const double V = f64_from_bits(internal_dcdfnorm_la_data[2 * g.index]);
  const double D = f64_from_bits(internal_dcdfnorm_la_data[2 * g.index + 1]);
  const double t = g.t, u = g.w, r = g.d;
  const double t2 = fma(t, t, 0.0);
  const double a = horner(t, kLaA);
  const double b = horner(t, kLaB);
  const double gg = horner(t, kLaG);
  const double v = fma(b, t, fma(u, gg, kL17));
  const double K = fma(a, t2, fma(v, u, -fma(t, 0.5, 0.0)));
  const double w = fma(D, r, 0.0);
  const double B = fma(K, w, w);
  return settle<kMainOnly>(x, finish(V - B, x), out);
}

template <bool kMainOnly = false>
CRUX_SCALAR_INLINE int cdfnorm_d_ha(const double* in, double* out) {
  const double x = *in;
  const erfc_grid::reduced g = erfc_grid::reduce(x, kClampLaHa, kShifterLaHa);
  const uint64_t w0 = internal_dcdfnorm_ha_data[2 * g.index];
  const uint64_t w1 = internal_dcdfnorm_ha_data[2 * g.index + 1];
  const double V = f64_from_bits(w0);
  const double D = f64_from_bits((w1 & kFractionAndOffset) + (w0 & kExponentMask) - kOffsetOne);
  const double l = f64_from_bits((w1 >> 55) | kTwoM9Bits) - kTwoM9;  // k*2^-61
  const double t = g.t, u = g.w, r = g.d;
  const double t2 = fma(t, t, 0.0);
  const double a = horner(t, kHaA);
  const double b = horner(t, kHaB);
  const double gg = horner(t, kHaG);
  const double e = fma(kH7, t, kH8);
  const double v = fma(b, t, fma(u, fma(u, e, gg), kH22));
  const double r3 = fma(u, r, 0.0);
  const double hi = fma(-r, D, V);
  const double delta = V - hi;
  const double lo = fma(r, D, -delta);  // minus the rounding error of hi
  const double K = fma(a, t2, -fma(t, 0.5, 0.0));
  const double n = fma(fma(K, r, fma(v, r3, -l)), D, lo);
  return settle<kMainOnly>(x, finish(hi - n, x), out);
}

CRUX_SCALAR_INLINE int cdfnorm_d_ep_gen_body(const double* in, double* out) { return cdfnorm_d_ep(in, out); }
CRUX_SCALAR_INLINE int cdfnorm_d_la_gen_body(const double* in, double* out) { return cdfnorm_d_la(in, out); }
CRUX_SCALAR_INLINE int cdfnorm_d_ha_gen_body(const double* in, double* out) { return cdfnorm_d_ha(in, out); }
CRUX_SCALAR_INLINE int cdfnorm_d_ep_main(const double* in, double* out) { return cdfnorm_d_ep<true>(in, out); }
CRUX_SCALAR_INLINE int cdfnorm_d_la_main(const double* in, double* out) { return cdfnorm_d_la<true>(in, out); }
CRUX_SCALAR_INLINE int cdfnorm_d_ha_main(const double* in, double* out) { return cdfnorm_d_ha<true>(in, out); }

}  // namespace
}  // namespace cdfnorm_d_method

namespace impl {
using cdfnorm_d_method::cdfnorm_d_ep_gen_body;
using cdfnorm_d_method::cdfnorm_d_la_gen_body;
using cdfnorm_d_method::cdfnorm_d_ha_gen_body;
CRUX_SCALAR_MAIN_PASS(cdfnorm_d_ep_gen_body, cdfnorm_d_method::cdfnorm_d_ep_main)
CRUX_SCALAR_MAIN_PASS(cdfnorm_d_la_gen_body, cdfnorm_d_method::cdfnorm_d_la_main)
CRUX_SCALAR_MAIN_PASS(cdfnorm_d_ha_gen_body, cdfnorm_d_method::cdfnorm_d_ha_main)
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
