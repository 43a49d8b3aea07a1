// Double-precision power y = a^b: the inline bodies of the six functors.
//
// Every functor runs a branch-free main path for a positive normal base and a
// moderate b log a, then tests; the other elements go to one careful path
// (pow_d_careful): the special values, the integer and odd test of b from its
// bits, log2|a| by three levels of table reduction (860-word table) carried
// as a double pair, a Dekker product with b, 2^x by a 2^(j/128) table and a
// quintic, and a reconstruction with overflow (0x4), gradual underflow and
// zero (no status).  Statuses: 0x1 for a zero base with a negative exponent
// and a negative finite base with a finite non-integer exponent, 0x4 on
// overflow; never 0x2 or 0x8.  A NaN operand gives a + b in the gen functors
// and b + a in the nolut ones.
//
// Main paths:
//   ep gen:    ln a from a 513-entry table and a cubic, e^x from a
//              2048-entry table of scaled 2^(j/2048) with a linear chord
//              (about 1.43e-8 relative).
//   nolut (ep and la, one function): ln a in double-double from five
//              constant pairs chosen by a single-precision reciprocal and a
//              degree-13 polynomial; e^x on half-integer multiples of ln 2
//              (powers of sqrt 2) with a degree-9 polynomial.
//   la gen:    log2 a from a 513-pair table and a degree-6 polynomial, a
//              compensated product, 2^x from 2^(j/256) and a quartic.
//   ha gen:    log2 a as a double pair from 1025 reciprocals and log pairs,
//              an exact product with b, 2^x from 2^(j/128) and a quintic.
//   ha nolut:  as nolut with a degree-15 logarithm and a degree-10
//              exponential, compensated throughout.
//
// Steps written as a multiply-add in the methods are a rounded product and a
// rounded sum here; every fused step is an fma call.
#pragma once

#include "functions/pow_common/pow_tables.hpp"
#include "internal/prelude.hpp"
#include "internal/two_pass.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace pow_d_method {
namespace {

namespace impl {
using namespace ::veld::crux::vm::detail::gpu::zanth::scalar::impl;
}  // namespace impl

using impl::bits;
using impl::f64_from_bits;
using impl::fma;

CRUX_SCALAR_INLINE double D(uint64_t u) { return f64_from_bits(u); }
CRUX_SCALAR_INLINE double cout(int i) { return f64_from_bits(impl::kDpowCoutTab[static_cast<uint64_t>(i)]); }
CRUX_SCALAR_INLINE uint32_t hi32(double x) { return static_cast<uint32_t>(bits(x) >> 32); }

constexpr double kSplit = 134217729.0;  // 2^27 + 1

CRUX_SCALAR_INLINE void split27(double x, double& h, double& l) {
  const double t = x * kSplit;
  h = t - (t - x);
  l = x - h;
}

// ---- the careful path ---------------------------------------------------------

// Classes of b: 0 finite non-integer, 1 odd integer, 2 even integer, 3 infinite or NaN.
CRUX_SCALAR_INLINE int pow_d_class(uint64_t ub) {
  const uint32_t eb = static_cast<uint32_t>((ub >> 52) & 0x7FFu);
  const uint32_t hi = static_cast<uint32_t>(ub >> 32), lo = static_cast<uint32_t>(ub);
  if ((ub << 1) == 0) return 2;
  if (eb == 2047) return 3;
  if (eb <= 1022) return 0;
  if (eb <= 1043) {
    const uint32_t sh = 1043 - eb;
    if (lo != 0 || (hi & ((1u << sh) - 1u)) != 0) return 0;
    return ((hi >> sh) & 1u) != 0 ? 1 : 2;
  }
  if (eb <= 1075) {
    const uint32_t sh = 1075 - eb;
    if ((lo & static_cast<uint32_t>((1ull << sh) - 1u)) != 0) return 0;
    return ((static_cast<uint64_t>(lo) >> sh) & 1u) != 0 ? 1 : 2;
  }
  return 2;
}

template <bool kNanBA>
static double pow_d_careful(double a, double b, int& status) {
  status = 0;
  const uint64_t ua = bits(a), ub = bits(b);
  const uint32_t ea = static_cast<uint32_t>((ua >> 52) & 0x7FFu);
  const uint32_t eb = static_cast<uint32_t>((ub >> 52) & 0x7FFu);
  const uint32_t sa = static_cast<uint32_t>(ua >> 63);
  const int cls = pow_d_class(ub);
  const double s = cout(853 + ((cls == 1 && sa != 0) ? 1 : 0));
  const uint64_t aa = ua & 0x7FFFFFFFFFFFFFFFull, ab = ub & 0x7FFFFFFFFFFFFFFFull;
  // Special values.
  if (ua == 0x3FF0000000000000ull || ab == 0) return 1.0;
  if (aa > 0x7FF0000000000000ull || ab > 0x7FF0000000000000ull) return kNanBA ? b + a : a + b;
  if (aa == 0) {
    if ((ub >> 63) == 0) return s * (a * a);
    status = impl::kStatusDomain;
    return s / (a * a);
  }
  if (ua == 0xBFF0000000000000ull && cls != 0) return cls == 1 ? -1.0 : 1.0;
  if (aa == 0x7FF0000000000000ull || ab == 0x7FF0000000000000ull) {
    if (ea < 1023) return (ub >> 63) == 0 ? 0.0 : b * b;
    return (ub >> 63) == 0 ? s * (a * a * b) : s * 0.0;
  }
  if (sa != 0 && cls == 0) {
    status = impl::kStatusDomain;
    return D(0xFFF8000000000000ull);
  }
  // Three-level logarithm of x = |a|.
  double x = D(aa);
  int32_t c = 0;
  if (ea == 0) {
    x = x * cout(858);
    c = -200;
  }
  const uint64_t X = bits(x);
  const double m = D((X & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
  const uint32_t h = static_cast<uint32_t>(X >> 32);
  const int32_t e = (static_cast<int32_t>((h & 0x7FFFC000u) - 0x3FE7C000u) >> 20) + c;
  const int i1 = static_cast<int>(((h & 0xFC000u) + 0x4000u) >> 15);
  const double r1 = cout(i1);
  const double x1 = r1 * m;
  const int i2 = static_cast<int>(((hi32(x1) & 0xFC00u) + 0x400u) >> 11);
  const double r2 = cout(99 + i2);
  const double x2 = x1 * r2;
  const int i3 = static_cast<int>(((hi32(x2) & 0xFF0u) + 0x10u) >> 5);
  const double r3 = cout(198 + i3);
  const double x3 = x2 * r3;
  const double L = cout(856);
  const double vh = x3 - L;
  const double R = (r1 * r2) * r3;
  double mh, ml, Rh, Rl;
  split27(m, mh, ml);
  split27(R, Rh, Rl);
  const double err = (((mh * Rh - x3) + ml * Rh) + mh * Rl) + ml * Rl;
  const double H = ((cout(33 + 2 * i1) + static_cast<double>(e)) + cout(132 + 2 * i2)) + cout(327 + 2 * i3);
  const double Lo = (cout(133 + 2 * i2) + cout(328 + 2 * i3)) + cout(34 + 2 * i1);
  const double S = H + vh;
  const double slo = (H - S) + vh;
  // Range decision on the exponent fields.
  const uint32_t t = static_cast<uint32_t>((bits(S) >> 52) & 0x7FFu) + eb;
  if (t >= 2057) {
    const double q = cout(850 + static_cast<int>((ub ^ bits(S)) >> 63));
    const double r = (q * q) * s;
    if (__builtin_fabs(r) == __builtin_inf()) status = impl::kStatusOverflow;
    return r;
  }
  if (t <= 1984) return (1.0 + cout(851)) * s;
  // Product and exponential.
  const double v = vh + err;
  const double P = (((cout(844) * v + cout(843)) * v + cout(842)) * v + cout(841)) * v;
  const double t1 = slo + err;
  const double t2 = Lo + t1;
  const double T = S + P;
  const double tlo = (S - T) + P;
  const double U = T + t2;
  const double ulo = (T - U) + t2;
  const double low = ulo + tlo;
  double Uh, Ul, bh, bl;
  split27(U, Uh, Ul);
  split27(b, bh, bl);
  const double Z = bh * Uh;
  const double cross = bl * Uh + (bh * Ul + bl * Ul);
  const double blow = b * low;
  const double shifter = cout(855);
  const double sh = Z + shifter;
  const int32_t k = static_cast<int32_t>(static_cast<uint32_t>(bits(sh)));
  const int32_t N = k >> 7;
  const int j = k & 127;
  const double rh = Z - (sh - shifter);
  const double r = (blow + cross) + rh;
  const double p = ((((cout(849) * r + cout(848)) * r + cout(847)) * r + cout(846)) * r + cout(845)) * r;
  const double Th = cout(585 + 2 * j), Tl = cout(586 + 2 * j);
  const double q = p * Th + Tl;
  const double Rv = Th + q;
  const int32_t eR = static_cast<int32_t>((bits(Rv) >> 52) & 0x7FFu);
  const int32_t Ef = eR - 1023 + N;
  // Reconstruction.
  if (Ef >= 1024) {
    status = impl::kStatusOverflow;
    return (cout(850) * cout(850)) * s;
  }
  if (Ef >= -1022)
    return s * D((bits(Rv) & 0x800FFFFFFFFFFFFFull) | (static_cast<uint64_t>(static_cast<uint32_t>(eR + N)) << 52));
  if (Ef <= -1085) return (cout(851) * cout(851)) * s;
  const double Fs = D(static_cast<uint64_t>(static_cast<uint32_t>(N + 1223)) << 52);
  if (Ef >= -1032) {
    const double lo2 = (Th - Rv) + q;
    double Rvh, Rvl;
    split27(Rv, Rvh, Rvl);
    const double lo3 = lo2 + Rvl;
    return (Rvh * Fs + lo3 * Fs) * (s * cout(859));
  }
  return (Rv * Fs) * (s * cout(859));
}

// ---- main paths ------------------------------------------------------------------

enum class Main { ep_gen, nolut, la_gen, ha_gen, ha_nolut };

// Single-precision reciprocal of the double m rounded to float, widened.
CRUX_SCALAR_INLINE double rcp_f32(double m) { return static_cast<double>(1.0f / static_cast<float>(m)); }
// Nearest integer of a float below 2^22 (ties to even).
CRUX_SCALAR_INLINE float rint_f32(float x) { return (x + 12582912.0f) - 12582912.0f; }

// Power-of-sqrt(2) scale and its argument correction from W = 2046 + n.
CRUX_SCALAR_INLINE void sqrt2_scale(uint32_t W, double& scale, double& gamma) {
  const uint32_t mask = 0u - (W & 1u);
  scale = D((static_cast<uint64_t>((W << 19) ^ (mask & 0x000EA09Eu)) << 32) | (mask & 0x667F3BCDu));
  gamma = D(static_cast<uint64_t>((mask & 0x80E182ABu) ^ 0x3C6E51C5u) << 32);
}

// The nolut logarithm constants (Ch, Cl) for rho = 4..8, from the float's bits.
CRUX_SCALAR_INLINE void nolut_constants(float rho, double& Ch, double& Cl) {
  const uint64_t k = static_cast<uint64_t>(((bits(rho) >> 21) & 7u) ^ 4u);
  Ch = D(impl::kDpowNT[k][0]);
  Cl = D(impl::kDpowNT[k][1]);
}

template <Main V>
CRUX_SCALAR_INLINE double pow_d_main(double a, double b, bool& main_ok) {
  const uint64_t ua = bits(a), ub = bits(b);
  if constexpr (V == Main::ep_gen) {
    const double S52 = 6755399441055744.0;
    const double m = D((ua & 0x000FFFFFFFFFFFFFull) | 0x3F50000000000000ull);
    const double R = (rcp_f32(m) + S52) - S52;
    const double r = fma(m, R, -1.0);
    const uint64_t j = ((bits(R) >> 43) - 0x81000u) & 1023u;
    const double B = R > 724.0 ? 1023.0 : 1022.0;
    const double ea = static_cast<double>(static_cast<int32_t>((ua >> 52) & 0x7FFu));
    const double K = fma(ea - B, D(0x3FE62E42FEFA39EFull), 0.0);
    const double p = fma(fma(D(0xBFD0000148058EE1ull), r, D(0x3FD55555555543C5ull)), r, D(0xBFDFFFFFFFFFF81Full));
    const double q = fma(p, fma(r, r, 0.0), 0.0);
    const double L = ((r + q) + D(impl::kDpowEpLT[j])) + K;
    const double y_h = fma(L, b, 0.0);
    const double t = fma(y_h, D(0x40A71547652B82FEull), 0.0);
    const double s = (t - 0.5) + S52;
    const double N = s - S52;
    const double f = t - N;
    const double P = fma(f, D(0x3F362F3904051FA1ull), 0.0);
    const double X = D(impl::kDpowEpXT[bits(s) & 2047u]);
    const double Z = fma(X, P, X);
    main_ok = (static_cast<int32_t>(static_cast<uint32_t>(ua >> 32) + 0x100000u) >= 0x200000) &
              ((bits(y_h) & 0x7FFFFFFF00000000ull) <= 0x4086232A00000000ull) &
              ((ub & 0x7F80000000000000ull) != 0x7F80000000000000ull);
    return D(bits(Z) + ((bits(s) << 41) & 0xFFF0000000000000ull));
  } else if constexpr (V == Main::nolut) {
    const uint32_t e12 = static_cast<uint32_t>(ua >> 52);
    const double E = static_cast<double>(static_cast<int32_t>(e12));
    const double m = D((ua & 0x000FFFFFFFFFFFFFull) | 0x3FC0000000000000ull);
    const float rho = rint_f32(1.0f / static_cast<float>(m));
    const double r = fma(static_cast<double>(rho), m, -1.0);
    double Ch, Cl;
    nolut_constants(rho, Ch, Cl);
    double P = D(0xBFC0EB775ED0D53Full);
    P = fma(P, r, D(0x3FC1EA5C772D0F69ull));
    P = fma(P, r, D(0xBFC243278B687C88ull));
    P = fma(P, r, D(0x3FC3AC83F2E91ADFull));
    P = fma(P, r, D(0xBFC55569367812BFull));
    P = fma(P, r, D(0x3FC745DE6106C97Eull));
    P = fma(P, r, D(0xBFC99999760C1F82ull));
    P = fma(P, r, D(0x3FCC71C70A4BB945ull));
    P = fma(P, r, D(0xBFD00000001076DAull));
    P = fma(P, r, D(0x3FD24924924F345Dull));
    P = fma(P, r, D(0xBFD5555555554E88ull));
    P = fma(P, r, D(0x3FD9999999999815ull));
    P = fma(P, r, D(0xBFE0000000000000ull));
    P = fma(P, r, D(0x3C8751507E77D245ull));
    const double Tc = D(0x3FE5555555555555ull);
    const double ln2h = D(0x3FE62E42FEFA3800ull), ln2l = D(0x3D2EF35793C76800ull);
    const double hh = r * 0.5;
    const double A = fma(-r, hh, r);
    const double B = r - A;
    const double dl = fma(-r, hh, B);
    const double G = fma(Tc, r, 0.0);
    const double g = fma(Tc, r, -G);
    const double Q = fma(P, r, g);
    const double l1 = fma(-dl, Q, Cl);
    const double l2 = fma(E, ln2l, l1);
    const double S = fma(G, B, A);
    const double e2 = fma(G, B, -(S - A));
    const double e3 = fma(-G, dl, e2);
    const double l3 = dl + e3;
    const double Zc = fma(E, ln2h, Ch);
    const double H = Zc + S;
    const double z = S - (H - Zc);
    const double l4 = l3 + z;
    const double l5 = l2 + l4;
    const double lo = fma(B, Q, l5);
    const double Y = fma(b, H, 0.0);
    const double ey = fma(b, H, -Y);
    const double y1 = fma(b, lo, ey);
    const double y_h = Y + y1;
    const double y_l = y1 - (y_h - Y);
    const double shifter = 3377699720528895.0;
    const double s = fma(y_h, D(0x3FF71547652B82FEull), shifter);
    const double k2 = s - shifter;
    const uint32_t W = static_cast<uint32_t>(bits(s));
    double u = fma(D(0xBFE62E42FEFA39EFull), k2, y_h);
    u = fma(D(0xBC7ABC9E3B39803Full), k2, u);
    u = u + y_l;
    double scale, gamma;
    sqrt2_scale(W, scale, gamma);
    double Dp = D(0x3EC722BCCC270959ull);
    Dp = fma(Dp, u, D(0x3EFA072E44B58159ull));
    Dp = fma(Dp, u, D(0x3F2A019F7560FBA3ull));
    Dp = fma(Dp, u, D(0x3F56C16B8144BD5Bull));
    Dp = fma(Dp, u, D(0x3F811111111AC486ull));
    Dp = fma(Dp, u, D(0x3FA55555556228CEull));
    Dp = fma(Dp, u, D(0x3FC5555555555462ull));
    Dp = fma(Dp, u, D(0x3FDFFFFFFFFFFE76ull));
    Dp = fma(Dp, u, 1.0);
    Dp = fma(Dp, u, gamma);
    main_ok = (e12 - 2047u >= 0xFFFFF802u) & ((bits(y_h) & 0x7FFFFFFF00000000ull) <= 0x4086232A00000000ull);
    return fma(scale, Dp, scale);
  } else if constexpr (V == Main::la_gen) {
    const double x = D((ua & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
    const double r = rcp_f32(x);
    const double E = fma(D(0x4338000000000000ull | (ua >> 52)), 1.0, -6755399441055744.0);
    const uint64_t urr = (bits(r) + 0x40000000000ull) & 0xFFFFF80000000000ull;
    const double rr = D(urr);
    const uint64_t j = ((urr >> 43) - 0x7FC00u) & 1023u;
    const double Th = D(impl::kDpowLaLog[2 * j]), Tl = D(impl::kDpowLaLog[2 * j + 1]);
    const double t = fma(x, rr, -1.0);
    const double c1 = D(0x3FF71547652B82FEull), c1lo = D(0x3C777A3A2C24613Dull);
    const double p56 = fma(D(0xBFCEC1CFBBC5C90Cull), t, D(0x3FD2776DA3D26E6Aull));
    const double t2 = fma(t, t, 0.0);
    const double p34 = fma(D(0xBFD71547655D37E0ull), t, D(0x3FDEC709DC39FB02ull));
    const double q = fma(p56, t2, p34);
    const double p = fma(q, t, D(0xBFE71547652B82FEull));
    const double h0 = fma(Th, 1.0, E);
    const double s = fma(c1, t, h0);
    const double se = fma(c1, t, -fma(s, 1.0, -h0));
    const double lo = fma(fma(c1lo, t, Tl), 1.0, se);
    const double L = fma(t2, p, lo);
    const double yhi = fma(s, b, 0.0);
    const double yerr = fma(s, b, -yhi);
    const double z = fma(L, b, yhi);
    const double zlo = fma(fma(L, b, -fma(z, 1.0, -yhi)), 1.0, yerr);
    const double shifter = 26388279067647.0;
    const double u = fma(z, 1.0, shifter);
    const double zr = fma(u, 1.0, -shifter);
    const uint64_t j2 = bits(u) & 0xFFu;
    const double scale = D((bits(u) << 44) & 0xFFF0000000000000ull);
    const double wh = fma(z, 1.0, -zr);
    const double w = fma(zlo, 1.0, wh);
    const double q1 = fma(D(0x3F83B2AB930F15F9ull), wh, D(0x3FAC6B090DA1E0A9ull));
    const double q2 = fma(q1, w, D(0x3FCEBFBDFF82C54Dull));
    const double q3 = fma(q2, w, D(0x3FE62E42FEFA39B9ull));
    const double T = D(impl::kDpowLaExp[j2]);
    const double Tw = fma(T, w, 0.0);
    const double res = fma(q3, Tw, T);
    main_ok = (ua - 0x0010000000000000ull < 0x7FE0000000000000ull) &
              ((bits(yhi) & 0x7FFFFFFFFFFFFFFFull) <= 0x408FEC0000000000ull);
    return fma(res, scale, 0.0);
  } else if constexpr (V == Main::ha_gen) {
    const uint32_t hx = static_cast<uint32_t>(ua >> 32);
    const double m = D((ua & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
    const uint64_t j = static_cast<uint64_t>(((hx & 0xFFE00u) + 0x200u) >> 10);
    const int32_t e = static_cast<int32_t>(hx - 0x3FE7FE00u) >> 20;
    const double E = static_cast<double>(e);
    const double rc = D(impl::kDpowHaT0[j]);
    const double lh = D(impl::kDpowHaT1[2 * j]), ll = D(impl::kDpowHaT1[2 * j + 1]);
    const uint64_t mask27 = 0xFFFFFFFFF8000000ull;
    const double mh = D(bits(m) & mask27);
    const double ml = m - mh;
    const double L = D(0x3FF7154740000000ull);
    const double t = m * rc;
    const double vh = t - L;
    const double tl = fma(ml, rc, fma(mh, rc, -t));
    const double s = E + lh;
    const double s1 = s + vh;
    const double e1 = (s - s1) + vh;
    const double s2 = s1 + tl;
    const double e2 = (s1 - s2) + tl;
    const double lows = (e2 + e1) + ll;
    const double v = vh + tl;
    double P = fma(D(0xBF9B4EA0E9419F52ull), v, D(0x3FA7A334DDFC9F86ull));
    P = fma(P, v, D(0xBFB550472A8BB463ull));
    P = fma(P, v, D(0x3FC47FD462B3B816ull));
    P = fma(P, v, D(0xBFD62E4346694107ull));
    P = fma(P, v, D(0x3E79C3A6966457EEull));
    P = fma(P, v, lows);
    const double Lh = s2 + P;
    const double Ll = P - (Lh - s2);
    const double Lhh = D(bits(Lh) & mask27);
    const double Lhl = Lh - Lhh;
    const double bh = D(ub & mask27);
    const double bl = b - bh;
    const double z = bh * Lhh;
    const double zl = fma(bl, Lhh, fma(bh, Lhl, bl * Lhl));
    const double bll = b * Ll;
    const double shifter = 52776558133248.0;
    const double sh = z + shifter;
    const uint64_t jj = bits(sh) & 127u;
    const double scale = D(((bits(sh) << 45) & 0xFFF0000000000000ull) + 0x3FF0000000000000ull);
    const double rh = z - (sh - shifter);
    const double r = (zl + bll) + rh;
    const double r2 = r * r;
    const double r4 = r2 * r2;
    const double Th = D(impl::kDpowCoutTab[585 + 2 * jj]), Tl = D(impl::kDpowCoutTab[586 + 2 * jj]);
    double w = ((fma(D(0x3F55D87FE78A6731ull), r, D(0x3F83B2AB6FBA4E77ull)) * r4) * Th) + Tl;
    w = w + (fma(D(0x3FAC6B08D704A0BFull), r, D(0x3FCEBFBDFF82C58Eull)) * r2) * Th;
    w = w + ((D(0x3FE62E42FEFA39EFull) * r) * Th);
    w = w + Th;
    main_ok = (static_cast<int32_t>(hx + 0x100000u) >= 0x200000) &
              ((ub & 0x7F80000000000000ull) != 0x7F80000000000000ull) & ((hi32(z) & 0x7FFFFFFFu) <= 0x408F3FFEu);
    return w * scale;
  } else {
    const uint32_t sE = static_cast<uint32_t>(ua >> 52);
    const double E = static_cast<double>(static_cast<int32_t>(sE));
    const double m8 = D((ua & 0x000FFFFFFFFFFFFFull) | 0x3FC0000000000000ull);
    const float k = rint_f32(1.0f / static_cast<float>(m8));
    const double r = fma(static_cast<double>(k), m8, -1.0);
    double Chi, Clo;
    nolut_constants(k, Chi, Clo);
    double Q = D(0xBFBE5076359402E1ull);
    Q = fma(Q, r, D(0x3FBFDC3E56EADF2Eull));
    Q = fma(Q, r, D(0xBFBFF1E76B514EBFull));
    Q = fma(Q, r, D(0x3FC10B56B95C010Dull));
    Q = fma(Q, r, D(0xBFC24940BAB4B66Eull));
    Q = fma(Q, r, D(0x3FC3B14E92BBCA13ull));
    Q = fma(Q, r, D(0xBFC55555150C47E4ull));
    Q = fma(Q, r, D(0x3FC745D14FAF2D38ull));
    Q = fma(Q, r, D(0xBFC9999999ED5417ull));
    Q = fma(Q, r, D(0x3FCC71C71C97355Dull));
    Q = fma(Q, r, D(0xBFCFFFFFFFFFC5BCull));
    Q = fma(Q, r, D(0x3FD2492492491B33ull));
    Q = fma(Q, r, D(0xBFD555555555555Full));
    Q = fma(Q, r, D(0x3FD999999999999Bull));
    Q = fma(Q, r, D(0xBFE0000000000000ull));
    Q = fma(Q, r, D(0x3C85538B4FA7D807ull));
    const double ln2hi = D(0x3FE62E42FEFA3800ull), ln2lo = D(0x3D2EF35793C76800ull);
    const double two_thirds = D(0x3FE5555555555555ull);
    const double hr = r * 0.5;
    const double A = fma(-r, hr, r);
    const double s = r - A;
    const double e = fma(-r, hr, s);
    const double B = two_thirds * r;
    const double eB = fma(two_thirds, r, -B);
    const double W = fma(Q, r, eB);
    const double G1 = fma(-e, W, Clo);
    const double G2 = fma(E, ln2lo, G1);
    const double Hh = fma(B, s, A);
    const double eH = fma(B, s, -(Hh - A));
    const double G3 = e + fma(-B, e, eH);
    const double K = fma(E, ln2hi, Chi);
    const double KH = K + Hh;
    const double G4 = G3 + (Hh - (KH - K));
    const double G5 = G2 + G4;
    const double Lhi = fma(s, W, KH);
    const double Llo = fma(s, W, -(Lhi - KH)) + G5;
    const double z = b * Lhi;
    const double zlo = fma(b, Llo, fma(b, Lhi, -z));
    const double zh = z + zlo;
    const double zl = zlo - (zh - z);
    const double shifter = 3377699720528895.0;
    const double S = fma(zh, D(0x3FF71547652B82FEull), shifter);
    const double h = S - shifter;
    const uint32_t w = static_cast<uint32_t>(bits(S));
    double rr = fma(D(0xBFE62E42FEFA39EFull), h, zh);
    rr = fma(D(0xBC7ABC9E3B39803Full), h, rr);
    const double rp = rr + zl;
    const double rlo = zl - (rp - rr);
    double P = D(0x3E92814625A7DC04ull);
    P = fma(P, rp, D(0x3EC72186716E12B9ull));
    P = fma(P, rp, D(0x3EFA019FC0F863E0ull));
    P = fma(P, rp, D(0x3F2A019FC625BA19ull));
    P = fma(P, rp, D(0x3F56C16C16C5C65Bull));
    P = fma(P, rp, D(0x3F8111111113DD60ull));
    P = fma(P, rp, D(0x3FA555555555552Eull));
    P = fma(P, rp, D(0x3FC555555555553Cull));
    const double P2 = fma(P, rp, 0.5);
    const double qq = fma(P2, rp, P2 * rlo);
    double scale, corr;
    sqrt2_scale(w, scale, corr);
    const double E1 = fma(qq, rp, fma(qq, rlo, rlo + corr)) + rp;
    main_ok = (sE - 1u < 2046u) & ((hi32(zh) & 0x7FFFFFFFu) <= 0x4086232Au);
    return fma(scale, E1, scale);
  }
}

template <Main V, bool kNanBA, bool kMainOnly = false>
CRUX_SCALAR_INLINE int pow_d(const double* pa, const double* pb, double* py) {
  const double a = *pa, b = *pb;
  bool ok;
  const double y = pow_d_main<V>(a, b, ok);
  if constexpr (kMainOnly) {
    *py = y;
    return !ok;
  }
  if (ok) {
    *py = y;
    return 0;
  }
  int status;
  *py = pow_d_careful<kNanBA>(a, b, status);
  return status;
}

CRUX_SCALAR_INLINE int pow_d_ep_gen_body(const double* a, const double* b, double* y) {
  return pow_d<Main::ep_gen, false>(a, b, y);
}
CRUX_SCALAR_INLINE int pow_d_ep_nolut_body(const double* a, const double* b, double* y) {
  return pow_d<Main::nolut, true>(a, b, y);
}
CRUX_SCALAR_INLINE int pow_d_la_gen_body(const double* a, const double* b, double* y) {
  return pow_d<Main::la_gen, false>(a, b, y);
}
CRUX_SCALAR_INLINE int pow_d_la_nolut_body(const double* a, const double* b, double* y) {
  return pow_d<Main::nolut, true>(a, b, y);
}
CRUX_SCALAR_INLINE int pow_d_ha_gen_body(const double* a, const double* b, double* y) {
  return pow_d<Main::ha_gen, false>(a, b, y);
}
CRUX_SCALAR_INLINE int pow_d_ha_nolut_body(const double* a, const double* b, double* y) {
  return pow_d<Main::ha_nolut, true>(a, b, y);
}
CRUX_SCALAR_INLINE int pow_d_ep_gen_main(const double* a, const double* b, double* y) {
  return pow_d<Main::ep_gen, false, true>(a, b, y);
}
CRUX_SCALAR_INLINE int pow_d_nolut_main(const double* a, const double* b, double* y) {
  return pow_d<Main::nolut, true, true>(a, b, y);
}
CRUX_SCALAR_INLINE int pow_d_la_gen_main(const double* a, const double* b, double* y) {
  return pow_d<Main::la_gen, false, true>(a, b, y);
}
CRUX_SCALAR_INLINE int pow_d_ha_gen_main(const double* a, const double* b, double* y) {
  return pow_d<Main::ha_gen, false, true>(a, b, y);
}
CRUX_SCALAR_INLINE int pow_d_ha_nolut_main(const double* a, const double* b, double* y) {
  return pow_d<Main::ha_nolut, true, true>(a, b, y);
}

}  // namespace
}  // namespace pow_d_method

namespace impl {
using pow_d_method::pow_d_ep_gen_body;
using pow_d_method::pow_d_ep_nolut_body;
using pow_d_method::pow_d_la_gen_body;
using pow_d_method::pow_d_la_nolut_body;
using pow_d_method::pow_d_ha_gen_body;
using pow_d_method::pow_d_ha_nolut_body;
CRUX_SCALAR_MAIN_PASS(pow_d_ep_gen_body, pow_d_method::pow_d_ep_gen_main)
CRUX_SCALAR_MAIN_PASS(pow_d_ep_nolut_body, pow_d_method::pow_d_nolut_main)
CRUX_SCALAR_MAIN_PASS(pow_d_la_gen_body, pow_d_method::pow_d_la_gen_main)
CRUX_SCALAR_MAIN_PASS(pow_d_la_nolut_body, pow_d_method::pow_d_nolut_main)
CRUX_SCALAR_MAIN_PASS(pow_d_ha_gen_body, pow_d_method::pow_d_ha_gen_main)
CRUX_SCALAR_MAIN_PASS(pow_d_ha_nolut_body, pow_d_method::pow_d_ha_nolut_main)
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
