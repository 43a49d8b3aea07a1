// Double-precision complementary error function, erfc(x) = 1 - erf(x).
//
// Table-driven Taylor expansion about the nearest node c of a uniform grid
// (functions/erfc/scalar/erfc_grid.hpp): with d = |x| - c, t = c*d, w = d*d
// and g(c) = (2/sqrt(pi)) exp(-c^2),
//     erfc(c + d) = erfc(c) - g(c)*d*F,  F = 1 - t + (2/3)t^2 - w/3 - ...
// (coefficients from the Hermite polynomials).  The tables hold 2^128*erfc(c)
// and 2^128*g(c), so every word is a normal double, and one final fused
// multiply-add by +-2^-128 (plus 2 for x < 0) rounds every result once,
// subnormal ones included.
//  - ep: grid 1/64 (1744 nodes), F truncated with fitted coefficients
//    (degree 5 in t for the t^2 part, degree 3 for the w part).
//  - la: grid 1/128 (3488 nodes), a longer truncation.
//  - ha: grid 1/128; the value word is 2^128*erfc(c) truncated and the slope
//    word packs the slope's fraction, its exponent relative to the value's
//    and a 9-bit tail correction k (value + k*2^-61*slope carries erfc(c)
//    beyond double precision); the rounding error of the first-order step is
//    carried separately.
// x at or above 27.226017111108366 (erfc below 2^-1075, so +0 is the correctly
// rounded value) or NaN leaves the main path: +0 with the underflow status for
// finite x, +0 for +Inf, x*x for NaN.  Tables: tools/erfc/gen_erfc_tables.py.
// Design errors: ep relative 7.7e-10, la 1.8 ulp, ha 0.75 ulp (measured:
// tools/accuracy, see the README's accuracy table).
//
// Main pass (internal/two_pass.hpp): the main path for every element, the
// threshold test (NaN included) as the flag.
#pragma once

#include "functions/erfc/scalar/erfc_grid.hpp"
#include "internal/prelude.hpp"
#include "internal/two_pass.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace erfc_d_method {
namespace {

using impl::bits;
using impl::f64_from_bits;
using impl::fma;
using impl::horner;

// Pairs (value word, slope word) of the nodes i/64 (ep) and i/128 (la, ha).
constexpr uint64_t internal_derfc_ep_data[2 * 1744] = {
#include "functions/erfc/scalar/tables/erfc_d_ep.inc"
};
constexpr uint64_t internal_derfc_la_data[2 * 3488] = {
#include "functions/erfc/scalar/tables/erfc_d_la.inc"
};
constexpr uint64_t internal_derfc_ha_data[2 * 3488] = {
#include "functions/erfc/scalar/tables/erfc_d_ha.inc"
};

constexpr double kClampEp = f64_from_bits(0x403B3C0000000000ull);    // 27.234375, last ep node
constexpr double kClampLaHa = f64_from_bits(0x403B3E0000000000ull);  // 27.2421875, last la/ha node
constexpr double kShifterEp = f64_from_bits(0x42D0000000000000ull);  // 2^46: grid 1/64
constexpr double kShifterLaHa = f64_from_bits(0x42C0000000000000ull);  // 2^45: grid 1/128
constexpr double kTwoM128 = f64_from_bits(0x37F0000000000000ull);
// The least double whose erfc is below 2^-1075.
constexpr double kUnderflow = f64_from_bits(0x403B39DC41E48BFDull);  // 27.226017111108366

constexpr double kEpP[] = {f64_from_bits(0xBF6A1FDD30652EA1ull), f64_from_bits(0x3F8A1F05F5094FB6ull),
                           f64_from_bits(0xBFA6C15C3DA087D4ull), f64_from_bits(0x3FC111066671A484ull),
                           f64_from_bits(0xBFD555555ADC4EA0ull), f64_from_bits(0x3FE555555933BC54ull)};
constexpr double kEpQ[] = {f64_from_bits(0x3FCCBC5887DF9127ull), f64_from_bits(0xBFD9E0A0FBE743D2ull),
                           f64_from_bits(0x3FDFFF6F976A22C5ull), f64_from_bits(0xBFD554EE2F28F34Dull)};
constexpr double kEpLinear = f64_from_bits(0xBFEFFFFFFFFEB794ull);  // -0.9999999999906657

constexpr double kLaP1[] = {f64_from_bits(0xBF2282C89A04C65Full), f64_from_bits(0x3F472360BAC04E70ull),
                            f64_from_bits(0xBF6A019F4F234617ull), f64_from_bits(0x3F8A019F5AEED25Full),
                            f64_from_bits(0xBFA6C16C16D06420ull), f64_from_bits(0x3FC11111111AB082ull),
                            f64_from_bits(0xBFD555555555548Aull), f64_from_bits(0x3FE55555555554CFull)};
constexpr double kLaP2[] = {f64_from_bits(0xBF8441DF86900A46ull), f64_from_bits(0x3FA117ABF1FEA28Cull),
                            f64_from_bits(0xBFB8618412BC79ECull), f64_from_bits(0x3FCC71C4B73B20B6ull),
                            f64_from_bits(0xBFD9999999F3D838ull), f64_from_bits(0x3FE0000000379730ull)};
constexpr double kLaP3[] = {f64_from_bits(0xBFB56433674BA5C2ull), f64_from_bits(0x3FC256E8E6045CDFull),
                            f64_from_bits(0xBFC5554E249FF4A7ull), f64_from_bits(0x3FB9998F9D0729DAull)};
constexpr double kLaW = f64_from_bits(0xBFD5555555554ADDull);  // -0.33333333333318454

constexpr double kHaP1[] = {f64_from_bits(0x3EFAEC468D02A083ull), f64_from_bits(0xBF2282607C399DBFull),
                            f64_from_bits(0x3F471DE30B781626ull), f64_from_bits(0xBF6A019F74E36970ull),
                            f64_from_bits(0x3F8A01A01A0F4F8Cull), f64_from_bits(0xBFA6C16C16CC1D1Dull),
                            f64_from_bits(0x3FC111111111108Full), f64_from_bits(0xBFD55555555554D9ull),
                            f64_from_bits(0x3FE5555555555555ull)};
constexpr double kHaP2[] = {f64_from_bits(0x3F64D516D3DB4588ull), f64_from_bits(0xBF844103D0FA9378ull),
                            f64_from_bits(0x3FA1110FFD4FA97Full), f64_from_bits(0xBFB861848A3AC063ull),
                            f64_from_bits(0x3FCC71C71CB27AB6ull), f64_from_bits(0xBFD9999999D359A6ull),
                            f64_from_bits(0x3FDFFFFFFFFFF778ull)};
constexpr double kHaP3[] = {f64_from_bits(0x3FA30107685FC1EFull), f64_from_bits(0xBFB561B8921C8BC7ull),
                            f64_from_bits(0x3FC24921081BABF0ull), f64_from_bits(0xBFC55550D7299C73ull),
                            f64_from_bits(0x3FB999999B2E0D33ull)};
constexpr double kHaP4[] = {f64_from_bits(0x3FA5766603986421ull), f64_from_bits(0xBF9898A47706CFA8ull)};
constexpr double kHaW = f64_from_bits(0xBFD5555555555019ull);  // -0.33333333333325893

// Decoding of the ha pair: the slope's fraction and exponent offset, and the
// tail correction k as k*2^-61 (the bits of 2^-9 + k*2^-61 less 2^-9).
constexpr uint64_t kFractionAndOffset = 0x007FFFFFFFFFFFFFull;
constexpr uint64_t kExponentMask = 0x7FF0000000000000ull;
constexpr uint64_t kTwoM9Bits = 0x3F60000000000000ull;
constexpr double kTwoM9 = f64_from_bits(kTwoM9Bits);

// Result and status beyond the threshold (and for NaN).
CRUX_SCALAR_INLINE int tail(double x, double* y) {
  if (x != x) {
    *y = x * x;
    return 0;
  }
  *y = 0.0;
  return x == __builtin_inf() ? 0 : impl::kStatusUnderflow;
}

// erfc(c + d) scaled back by +-2^-128, plus 2 for a negative sign bit.
CRUX_SCALAR_INLINE double finish(double scaled, double x) {
  const double base = 1.0 - impl::copysign(1.0, x);
  return fma(scaled, impl::copysign(kTwoM128, x), base);
}

// kMainOnly: store the main-path value and return the flag instead of taking
// the tail.
template <bool kMainOnly = false>
CRUX_SCALAR_INLINE int erfc_d_ep(const double* in, double* out) {
  const double x = *in;
  const erfc_grid::reduced g = erfc_grid::reduce(x, kClampEp, kShifterEp);
  const double V = f64_from_bits(internal_derfc_ep_data[2 * g.index]);
  const double G = f64_from_bits(internal_derfc_ep_data[2 * g.index + 1]);
  const double P = horner(g.t, kEpP);
  const double Q = horner(g.t, kEpQ);
  const double q = fma(Q, g.w, 0.0);
  const double t2 = fma(g.t, g.t, 0.0);
  const double s1 = fma(kEpLinear, g.t, q);
  const double A = fma(G, g.d, 0.0);
  const double E = fma(P, t2, s1);
  const double B = fma(E, A, A);
  const double r = finish(V - B, x);
  if constexpr (kMainOnly) {
    *out = r;
    return !(x < kUnderflow);
  }
  if (x < kUnderflow) {
    *out = r;
    return 0;
  }
  return tail(x, out);
}

template <bool kMainOnly = false>
CRUX_SCALAR_INLINE int erfc_d_la(const double* in, double* out) {
  const double x = *in;
  const erfc_grid::reduced g = erfc_grid::reduce(x, kClampLaHa, kShifterLaHa);
  const double V = f64_from_bits(internal_derfc_la_data[2 * g.index]);
  const double G = f64_from_bits(internal_derfc_la_data[2 * g.index + 1]);
  const double P1 = horner(g.t, kLaP1);
  const double P2 = horner(g.t, kLaP2);
  const double P3 = horner(g.t, kLaP3);
  const double u = fma(g.w, P3, kLaW);
  const double v = fma(P2, g.t, u);
  const double q = fma(v, g.w, -g.t);
  const double t2 = fma(g.t, g.t, 0.0);
  const double A = fma(G, g.d, 0.0);
  const double E = fma(P1, t2, q);
  const double B = fma(E, A, A);
  const double r = finish(V - B, x);
  if constexpr (kMainOnly) {
    *out = r;
    return !(x < kUnderflow);
  }
  if (x < kUnderflow) {
    *out = r;
    return 0;
  }
  return tail(x, out);
}

template <bool kMainOnly = false>
CRUX_SCALAR_INLINE int erfc_d_ha(const double* in, double* out) {
  const double x = *in;
  const erfc_grid::reduced g = erfc_grid::reduce(x, kClampLaHa, kShifterLaHa);
  const uint64_t vb = internal_derfc_ha_data[2 * g.index];
  const uint64_t W = internal_derfc_ha_data[2 * g.index + 1];
  const double V = f64_from_bits(vb);
  const double d = g.d, t = g.t, w = g.w;
  const double P1 = horner(t, kHaP1);
  const double P2 = horner(t, kHaP2);
  const double P3 = horner(t, kHaP3);
  const double P4 = horner(t, kHaP4);
  const double h3 = fma(w, P4, P3);
  const double h = fma(w, h3, kHaW);
  const double K = fma(P2, t, h);
  const double d3 = fma(w, d, 0.0);
  const double t2 = fma(t, t, 0.0);
  const double M = f64_from_bits((W & kFractionAndOffset) + (vb & kExponentMask));
  const double L = f64_from_bits((W >> 55) | kTwoM9Bits) - kTwoM9;
  const double N = fma(-d, M, V);
  const double q2 = fma(K, d3, -L);
  const double q1 = fma(P1, t2, -t);
  const double e = V - N;
  const double R = fma(d, M, -e);  // the rounding error of N
  const double s1 = fma(q1, d, q2);
  const double S = fma(s1, M, R);
  const double r = finish(N - S, x);
  if constexpr (kMainOnly) {
    *out = r;
    return !(x < kUnderflow);
  }
  if (x < kUnderflow) {
    *out = r;
    return 0;
  }
  return tail(x, out);
}

CRUX_SCALAR_INLINE int erfc_d_ep_gen_body(const double* in, double* out) { return erfc_d_ep(in, out); }
CRUX_SCALAR_INLINE int erfc_d_la_gen_body(const double* in, double* out) { return erfc_d_la(in, out); }
CRUX_SCALAR_INLINE int erfc_d_ha_gen_body(const double* in, double* out) { return erfc_d_ha(in, out); }
CRUX_SCALAR_INLINE int erfc_d_ep_main(const double* in, double* out) { return erfc_d_ep<true>(in, out); }
CRUX_SCALAR_INLINE int erfc_d_la_main(const double* in, double* out) { return erfc_d_la<true>(in, out); }
CRUX_SCALAR_INLINE int erfc_d_ha_main(const double* in, double* out) { return erfc_d_ha<true>(in, out); }

}  // namespace
}  // namespace erfc_d_method

namespace impl {
using erfc_d_method::erfc_d_ep_gen_body;
using erfc_d_method::erfc_d_la_gen_body;
using erfc_d_method::erfc_d_ha_gen_body;
CRUX_SCALAR_MAIN_PASS(erfc_d_ep_gen_body, erfc_d_method::erfc_d_ep_main)
CRUX_SCALAR_MAIN_PASS(erfc_d_la_gen_body, erfc_d_method::erfc_d_la_main)
CRUX_SCALAR_MAIN_PASS(erfc_d_ha_gen_body, erfc_d_method::erfc_d_ha_main)
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
