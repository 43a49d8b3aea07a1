// Natural logarithm of one std::complex<float>: ln|z| + i*atan2(y, x).
//
// Fast path (single precision only): the larger magnitude M is normal and at
// most 2^126 and the smaller one m is not zero (ha also needs m/M >= 2^-100).
//  - Imaginary part: t = m/M in [0, 1] from one float division; atan(t) by a
//    polynomial (ep: degree 11 in t; la: degree 9 in t - 1/2 times t; ha: the
//    same form evaluated in float-float with the quotient's rounding error),
//    then folded into the right quadrant with a constant (pi/2, pi) and signs.
//  - Real part: both parts are scaled by 2^-E (E the exponent of M) and once
//    more by 1/2 when needed so that |z'|^2 lies in [0.5, 2); the squares are
//    formed exactly (head + fma error) and u = |z'|^2 - 1 is accumulated with
//    the errors; 1/2 ln(1 + u) by a polynomial (ep 8, la 15 coefficients; ha a
//    float-float Horner scheme on two intervals) plus n*ln2.
// Careful path (zeros, infinities, NaNs, tiny or huge M): |z|^2 in double,
// a table-driven double logarithm (65 reciprocals 1/(1 + i/64) with head/tail
// logarithms and a degree-8 polynomial) or, near |z| = 1, a short series; the
// angle from a double-precision atan2 with error-free transformations and a
// 114-row table of atan at the centres of half-binades, rounded once to float.
// No status is ever reported; special values follow the usual complex rules.
//
// Measured maximum error (tools/accuracy against MPFR,
// docs/measurements/accuracy.txt): ep 626 ulp (13.7 correct bits), la 2.44
// ulp, ha 0.90 ulp (worst part; the real part near |z| = 1 within an absolute
// 2^-47).
//
// Inline bodies: impl::<variant>_body, which the kernel loops inline; the
// exported functors (ln_c.cpp) call them.  Everything here has internal
// linkage, so each including translation unit (each functor source, and
// so each device image) holds its own copy of the tables.
#pragma once

#include "internal/numeric.hpp"
#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace ln_c_method {
namespace {

namespace impl {
// The shared helpers (bit access, fused multiply-add, ...) stay visible as impl::.
using namespace ::veld::crux::vm::detail::gpu::zanth::scalar::impl;

// 65 rows {rcp_i, head_i, tail_i} and the constants of the double logarithm;
// 114 rows {ahead_j, atail_j} and the constants of atan2
// (regenerate with tools/ln/gen_ln_tables.py).
static constexpr double __cln_ep_CoutTab[210] = {
#include "tables/ln_f64_cout_tab.inc"
};
static constexpr double __cln_la_CoutTab[210] = {
#include "tables/ln_f64_cout_tab.inc"
};
static constexpr double __cln_ha_CoutTab[210] = {
#include "tables/ln_f64_cout_tab.inc"
};
static constexpr double __cln_ep_AtanCoutTab[251] = {
#include "tables/ln_f64_atan_tab.inc"
};
static constexpr double __cln_la_AtanCoutTab[251] = {
#include "tables/ln_f64_atan_tab.inc"
};
static constexpr double __cln_ha_AtanCoutTab[251] = {
#include "tables/ln_f64_atan_tab.inc"
};

// ---- double-precision building blocks of atan2 ------------------------------
struct dd {
  double h, l;
};

inline dd split(double v) {  // Veltkamp: vh has at most 26 significant bits
  const double t = v * 134217729.0;
  const double vh = t - (t - v);
  return {vh, v - vh};
}
inline dd two_sum(double a, double b) {
  const double s = a + b;
  const double w = a - s;
  return {s, (b + w) + (a - (s + w))};
}
inline dd fast_two_sum(double a, double b) {
  const double s = a + b;
  return {s, (a - s) + b};
}
inline double mad(double a, double b, double c) { return a * b + c; }

// (Nh + Nl) / (Dh + Dl) as a head-tail pair; Nh and Dh are split heads.
inline dd dd_quotient(double nh, double nl, double dh, double dl) {
  const double rho = 1.0 / dh;
  const double rho_h = split(rho).h;
  const double eps = (1.0 - dh * rho_h) - dl * rho_h;
  const double rho_l = ((eps + 1.0) * eps) * rho_h;
  const double q1 = nh * rho_h;
  const double q4 = mad(nl, rho_h, mad(nh, rho_l, nl * rho_l));
  return fast_two_sum(q1, q4);
}

// atan(q) = q + q * P(q^2): P(z) is a degree-7 polynomial times z.
inline double atan_poly(double z, const double* tab) {
  double p = mad(tab[234], z, tab[233]);
  for (int i = 232; i >= 228; --i) p = mad(p, z, tab[i]);
  return p * z;
}

// q * (1 + P) for the pair q, as a head-tail pair.
inline dd times_one_plus(dd q, double p) {
  const dd qs = split(q.h);
  const double qt = q.l + qs.l;
  const dd ps = split(p);
  const double m1 = ps.h * qs.h;
  const double m4 = mad(ps.l, qs.h, mad(ps.h, qt, ps.l * qt));
  const dd hs = two_sum(m1, qs.h);
  return {hs.h, (hs.l + qt) + m4};
}

inline double with_sign_of(double v, bool negative) { return negative ? -v : v; }

// atan2(y, x) in double with error-free transformations, rounded once to float.
template <const double* Tab>
float atan2f_scalar(float y, float x) {
  const double Y = static_cast<double>(y);
  const double X = static_cast<double>(x);
  const bool ys = sign_bit(y);
  const bool xs = sign_bit(x);
  constexpr double kPi4 = numeric::kPiO4D;
  constexpr double kPi2 = numeric::kPiO2D;
  constexpr double kPi2Lo = f64_from_bits(0x3c91a62633145c07ull);
  constexpr double kPi = numeric::kPiD;
  constexpr double kPiLo = f64_from_bits(0x3ca1a62633145c07ull);
  constexpr double k3Pi4 = f64_from_bits(0x4002d97c7f3321d2ull);

  const bool y_nonfinite = exponent_field(y) == 0xffu;
  const bool x_nonfinite = exponent_field(x) == 0xffu;
  if (y_nonfinite || x_nonfinite) {
    if (y != y || x != x) return y + x;
    double v;
    if (!x_nonfinite) {
      v = kPi2;
    } else if (!y_nonfinite) {
      v = xs ? kPi : 0.0;
    } else {
      v = xs ? k3Pi4 : kPi4;
    }
    return static_cast<float>(with_sign_of(v, ys));
  }
  if (y == 0.0f) return static_cast<float>(with_sign_of(xs ? kPi : 0.0, ys));
  if (x == 0.0f) return static_cast<float>(with_sign_of(kPi2, ys));

  const double ey = static_cast<double>(exponent_field(Y));
  const double ex = static_cast<double>(exponent_field(X));
  const double d = ey - ex;
  const double ay = fabs(Y);
  const double ax = fabs(X);
  if (d <= -54.0) {
    // The ratio is far below an ulp of the angle: the angle is r (or pi).
    return static_cast<float>(with_sign_of(xs ? kPi : ay / ax, ys));
  }
  if (d >= 74.0) return static_cast<float>(with_sign_of(kPi2, ys));
  if (d >= 54.0) return static_cast<float>(with_sign_of((kPi2Lo - X / ay) + kPi2, ys));

  const double pi_h = xs ? kPi : 0.0;
  const double pi_l = xs ? kPiLo : 0.0;
  const double r = ay / ax;
  const double a = f64_from_bits((bits(ay) & 0x000fffffffffffffull) | 0x3ff0000000000000ull);  // [1, 2)
  const double b = ax * f64_from_bits(static_cast<uint64_t>(2046.0 - ey) << 52);              // exact

  double H, T;
  if (r < 0.125) {
    const dd as = split(a);
    const dd bs = split(b);
    const dd q = dd_quotient(as.h, as.l, bs.h, bs.l);
    const dd h = times_one_plus(q, atan_poly(r * r, Tab));
    H = h.h;
    T = h.l;
  } else {
    // Centre c of r's half-binade (three significant bits): atan r =
    // atan c + atan((r - c) / (1 + r c)), with the quotient taken from A, B.
    int32_t j = static_cast<int32_t>(static_cast<uint32_t>(bits(r) >> 32) - 0x3fc00000u) >> 19;
    if (j > 113) j = 113;
    const double c = f64_from_bits((bits(r) & 0x7ff8000000000000ull) | 0x0004000000000000ull);
    const dd bs = split(b);
    const dd s = fast_two_sum(bs.h * -c, bs.l * -c);
    const dd n = two_sum(a, s.h);
    const dd ns = split(n.h);
    const double nt = (n.l + s.l) + ns.l;
    const dd as = split(a);
    const dd sd = fast_two_sum(as.h * c, as.l * c);
    const dd dn = two_sum(b, sd.h);
    const dd ds = split(dn.h);
    const double dt = (dn.l + sd.l) + ds.l;
    const dd q = dd_quotient(ns.h, nt, ds.h, dt);
    const dd s1 = times_one_plus(q, atan_poly(q.h * q.h, Tab));
    const dd h5 = two_sum(s1.h, Tab[2 * j]);
    H = h5.h;
    T = (s1.l + h5.l) + Tab[2 * j + 1];
  }
  const double h = copysign(H, X);
  const double tau = xs ? -T : T;
  const dd s6 = two_sum(h, pi_h);
  const double total = s6.h + ((s6.l + tau) + pi_l);
  return copysign(static_cast<float>(fabs(total)), y);
}

// ln(Q) of a finite Q >= 0 with |Q - 1| > 0.03, through the 65-row table.
template <const double* Tab>
double ln_q(double Q) {
  if (Q == 0.0) return f64_from_bits(0xfff0000000000000ull);
  const double n = static_cast<double>(static_cast<int>(exponent_field(Q)) - 1023);
  const double a0 = n * Tab[195];  // exact
  const double b0 = n * Tab[196];
  const double mq = f64_from_bits((bits(Q) & 0x000fffffffffffffull) | 0x3ff0000000000000ull);
  const uint64_t i = bits(mq + Tab[197]) & 0x7fu;  // nearest 64*(mq - 1)
  const double rcp = Tab[3 * i];
  const double a = a0 + Tab[3 * i + 1];
  const double b = b0 + Tab[3 * i + 2];
  const double mh = (mq + Tab[198]) - Tab[198];  // mq to a multiple of 2^-31
  const double ml = mq - mh;
  const double rh = mad(rcp, mh, -1.0);  // exact
  const double rl = rcp * ml;             // exact
  const double r = rh + rl;
  double p = mad(Tab[209], r, Tab[208]);
  for (int k = 207; k >= 203; --k) p = mad(p, r, Tab[k]);
  p = (p * r) * r;
  return (a + rh) + ((b + rl) + p);
}

}  // namespace impl

using impl::bits;
using impl::f32_from_bits;
using impl::f64_from_bits;
using impl::fmaf;

enum class Level { ep, la, ha };

template <int N>
struct FPoly {
  uint32_t c[N];  // highest degree first
};

// Horner(v; c_1, ..., c_k) with float fmas.
template <int N>
inline float horner(const FPoly<N>& p, float v) {
  float a = fmaf(f32_from_bits(p.c[0]), v, f32_from_bits(p.c[1]));
  for (int i = 2; i < N; ++i) a = fmaf(a, v, f32_from_bits(p.c[i]));
  return a;
}

constexpr FPoly<6> kEpAtan = {{0xbd84c5f7u, 0x3e0e093au, 0x3d78fc87u, 0xbeb3af98u, 0x3adc9d97u, 0x3f7ffe56u}};
constexpr FPoly<10> kLaAtan = {{0x3c909a7bu, 0xbd093579u, 0xbbacabd2u, 0x3d8c9f7bu, 0xbd85ac4eu, 0xbd39a551u,
                                0x3e348efbu, 0xbe05f628u, 0xbe8259b8u, 0xbd94e63du}};
constexpr FPoly<12> kHaAtan = {{0xbc8917bfu, 0x3c0afad8u, 0x3cf6afd7u, 0xbd1e9009u, 0xbc0e2ce0u, 0x3d8ee88fu,
                                0xbd84d3d8u, 0xbd3a0aceu, 0x3e34898cu, 0xbe05f565u, 0x31b69212u, 0xbd94e63fu}};
constexpr float kHaAtanLinear = f32_from_bits(0xbe8259aeu);

constexpr FPoly<8> kEpLog = {{0xbcf5d05du, 0x3db3761bu, 0xbdde5568u, 0x3dd1b571u, 0xbdf77b49u, 0x3e2a18dcu,
                              0xbe8017b6u, 0x3f0000a0u}};
constexpr FPoly<15> kLaLog = {{0x3be8a214u, 0xbd05625au, 0x3d7925d1u, 0xbd7b742cu, 0x3d3708a3u, 0xbd2d402eu,
                               0x3d5bc6f2u, 0xbd827203u, 0x3d9331c2u, 0xbdaa7ee9u, 0x3dccb97du, 0xbe0000a8u,
                               0x3e2aaaf1u, 0xbe7ffffeu, 0xb1a09878u}};

// ha logarithm: c10 ... c4 heads, then c3 ... c0 as head and tail.
struct HaLogSet {
  uint32_t high[7];
  uint32_t head[4];
  uint32_t tail[4];
};
constexpr HaLogSet kHaLogA = {{0x3a850dcfu, 0xbad5680bu, 0x3b0290e2u, 0xbb5cf456u, 0x3bc235e4u, 0xbc2885c2u,
                               0x3c95f519u},
                              {0xbd0a9fcdu, 0x3d87cadcu, 0xbe13b9d3u, 0x3ecf991fu},
                              {0xaf433bb6u, 0xb1638f3bu, 0xb1bb50a3u, 0x324b4838u}};
constexpr HaLogSet kHaLogB = {{0x3f8d7f89u, 0x3ff0034du, 0x3fd44721u, 0x3f33cd58u, 0x3e97c94eu, 0xbd2b5dc9u,
                               0x3dd66a83u},
                              {0xbdff5f48u, 0x3e2aad56u, 0xbe7ffff7u, 0x3f000000u},
                              {0x2ee8896fu, 0xafe5d126u, 0xb14e892cu, 0x2f98ac21u}};

constexpr float kLn2f = numeric::kLn2F;
constexpr float kLn2fLo = numeric::kLn2LoF;  // ln2 - kLn2f
constexpr float kPi2f = numeric::kPiO2F;
constexpr float kPif = numeric::kPiF;
constexpr float kPi2fLo = f32_from_bits(0xb33bbd2eu);  // pi/2 - kPi2f
constexpr float kPifLo = f32_from_bits(0xb3bbbd2eu);   // pi - kPif

inline float flip_if(float v, bool flip) { return f32_from_bits(bits(v) ^ (flip ? 0x80000000u : 0u)); }

// Careful path: zeros, infinities, NaNs, and magnitudes outside the fast range.
template <const double* LogTab, const double* AtanTab>
inline void ln_c_careful(float x, float y, float& re, float& im) {
  // The multiplications by one quieten signaling NaNs where they are kept;
  // every NaN result below is in any case formed by a multiplication.
  const float xp = x * 1.0f;
  const float yp = y * 1.0f;
  const bool x_nan = xp != xp;
  const bool y_nan = yp != yp;
  const bool x_inf = !x_nan && impl::exponent_field(xp) == 0xffu;
  const bool y_inf = !y_nan && impl::exponent_field(yp) == 0xffu;
  if (x_nan) {
    re = (y_inf ? yp : xp) * yp;
    im = xp * xp;
    return;
  }
  if (x_inf || y_inf || y_nan) {
    if (!y_nan) {
      re = f32_from_bits(0x7f800000u);
      im = impl::atan2f_scalar<AtanTab>(yp, xp);
    } else {
      im = yp * yp;
      re = x_inf ? xp * xp : yp * yp;
    }
    return;
  }
  const double x2 = static_cast<double>(xp) * static_cast<double>(xp);  // exact
  const double y2 = static_cast<double>(yp) * static_cast<double>(yp);  // exact
  const double q = x2 + y2;
  if (impl::fabs(q - 1.0) > f64_from_bits(0x3f9eb851eb851eb8ull)) {
    re = static_cast<float>(0.5 * impl::ln_q<LogTab>(q));
  } else {
    // Near |z| = 1: 1/2 ln(1 + W) with W = |z|^2 - 1 formed without cancellation.
    const double w = ((x2 > y2 ? x2 : y2) - 1.0) + (x2 > y2 ? y2 : x2);
    const double p = impl::mad(impl::mad(impl::mad(w, f64_from_bits(0xbfd002f5040e29d7ull),
                                                   f64_from_bits(0x3fd5584a45eeef6full)),
                                         w, f64_from_bits(0xbfdfffffd7f0886aull)),
                               w, f64_from_bits(0x3feffffff513801bull));
    re = static_cast<float>((p * 0.5) * w);
  }
  im = impl::atan2f_scalar<AtanTab>(yp, xp);
}

template <Level L, const double* LogTab, const double* AtanTab>
inline int ln_c(const std::complex<float>* a, std::complex<float>* res) {
  const float* in = impl::parts(a);
  const float x = in[0];
  const float y = in[1];
  const uint32_t ax = bits(x) & 0x7fffffffu;
  const uint32_t ay = bits(y) & 0x7fffffffu;
  const bool swap = ax < ay;
  const uint32_t big = swap ? ay : ax;
  const uint32_t small = swap ? ax : ay;
  const bool xneg = (bits(x) >> 31) != 0;
  const float fM = f32_from_bits(big);
  const float fm = f32_from_bits(small);

  const float rcp = 1.0f / fM;
  const float t = rcp * fm;
  // 0x00800000 <= M <= 0x7e800000 and m != 0.
  bool fast = (big - 0x7e800001u) >= 0x81ffffffu && fm != 0.0f;
  if constexpr (L == Level::ha) fast = fast && bits(t) >= 0x0d800000u;  // m/M >= 2^-100

  // ---- imaginary part: atan(m/M) folded into the quadrant ----
  const float c_hi = flip_if((swap ? kPi2f : 0.0f) - (xneg ? kPif : 0.0f), swap);
  float A;
  if constexpr (L == Level::ep) {
    A = fmaf(horner(kEpAtan, t), t, c_hi);
  } else if constexpr (L == Level::la) {
    const float w = fmaf(fm, rcp, -0.5f);
    const float q = horner(kLaAtan, w);
    A = fmaf(q, t, t) + c_hi;
  } else {
    const float er = fmaf(-rcp, fM, 1.0f);
    const float tl = fmaf(t, er, fmaf(fm, rcp, -t));
    const float w = (t - 0.5f) + tl;
    float R = horner(kHaAtan, w);
    R = fmaf(kHaAtanLinear, w, R);
    const float c_lo = flip_if((swap ? kPi2fLo : 0.0f) - (xneg ? kPifLo : 0.0f), swap);
    const float a1 = fmaf(R, tl, tl) + c_lo;
    const float a2 = fmaf(t, R, a1);
    A = (a2 + t) + c_hi;
  }
  const uint32_t flip = ((bits(x) ^ bits(y)) & 0x80000000u) ^ (swap ? 0x80000000u : 0u);
  float im = f32_from_bits(bits(A) ^ flip);

  // ---- real part: ln|z| = n ln2 + 1/2 ln(L'^2 + s'^2) ----
  const int32_t e = static_cast<int32_t>(big >> 23) - 127;
  const float lm = f32_from_bits(big - (static_cast<uint32_t>(e) << 23));           // [1, 2)
  const float g = f32_from_bits(0x7f000000u - (big & 0x7f800000u));                 // 2^-e
  const float sm = fmaf(fm, g, 0.0f);
  const float q = fmaf(lm, lm, sm * sm);                                             // [1, 8)
  const uint32_t k = (bits(q) - 0x3f000000u) >> 24;                                  // 0 or 1
  const float half_k = f32_from_bits(0x3f800000u - (k << 23));
  const float l1 = fmaf(lm, half_k, 0.0f);
  const float s1 = fmaf(sm, half_k, 0.0f);
  const float n = static_cast<float>(e + static_cast<int32_t>(k));
  const float h1 = l1 * l1;
  const float e1 = fmaf(l1, l1, -h1);
  const float h2 = s1 * s1;
  const float e2 = fmaf(s1, s1, -h2);
  float re;
  if constexpr (L != Level::ha) {
    const float S = h1 + h2;
    const float err = h2 - (S - h1);
    const float T = (e2 + err) + e1;
    const float u = (S - 1.0f) + T;
    if constexpr (L == Level::ep) {
      re = fmaf(n, kLn2f, fmaf(horner(kEpLog, u), u, 0.0f));
    } else {
      re = fmaf(n, kLn2f, fmaf(horner(kLaLog, u), u, 0.5f * u));
    }
  } else {
    const float S = h2 + h1;
    const float err = h2 - (S - h1);
    const float T = (e2 + e1) + err;
    const float d = S - 1.0f;
    const float uh = d + T;
    const float ul = T - (uh - d);
    const bool upper = uh > 0.0f;
    const HaLogSet& cs = upper ? kHaLogA : kHaLogB;
    const float v = upper ? uh - 0.5f : uh;
    float H = fmaf(f32_from_bits(cs.high[0]), v, f32_from_bits(cs.high[1]));
    for (int i = 2; i < 7; ++i) H = fmaf(H, v, f32_from_bits(cs.high[i]));
    float Hl = 0.0f;
    for (int i = 0; i < 4; ++i) {
      const float ci = f32_from_bits(cs.head[i]);
      const float ph = H * v;
      const float pe = fmaf(H, v, -ph);
      const float pl = fmaf(H, ul, fmaf(Hl, v, pe));
      const float sh = ph + ci;
      const float se = ph - (sh - ci);
      Hl = (pl + f32_from_bits(cs.tail[i])) + se;
      H = sh;
    }
    const float Ph = H * uh;
    const float Pl = fmaf(H, ul, fmaf(Hl, uh, fmaf(H, uh, -Ph)));
    const float Nh = n * kLn2f;
    const float Nl = fmaf(kLn2fLo, n, fmaf(kLn2f, n, -Nh));
    const bool p_small = impl::fabs(Ph) <= impl::fabs(Nh);
    const float bg = p_small ? Nh : Ph;
    const float b = p_small ? Ph : Nh;
    const float s = b + bg;
    const float eb = b - (s - bg);
    re = s + ((Pl + Nl) + eb);
  }

  if (!fast) ln_c_careful<LogTab, AtanTab>(x, y, re, im);
  float* out = impl::parts(res);
  out[0] = re;
  out[1] = im;
  return 0;
}

CRUX_SCALAR_INLINE int ln_c_ep_gen_body(const std::complex<float>* a, std::complex<float>* r) {
  return ln_c<Level::ep, impl::__cln_ep_CoutTab, impl::__cln_ep_AtanCoutTab>(a, r);
}
CRUX_SCALAR_INLINE int ln_c_la_gen_body(const std::complex<float>* a, std::complex<float>* r) {
  return ln_c<Level::la, impl::__cln_la_CoutTab, impl::__cln_la_AtanCoutTab>(a, r);
}
CRUX_SCALAR_INLINE int ln_c_ha_gen_body(const std::complex<float>* a, std::complex<float>* r) {
  return ln_c<Level::ha, impl::__cln_ha_CoutTab, impl::__cln_ha_AtanCoutTab>(a, r);
}

}  // namespace
}  // namespace ln_c_method

namespace impl {
using ln_c_method::ln_c_ep_gen_body;
using ln_c_method::ln_c_la_gen_body;
using ln_c_method::ln_c_ha_gen_body;
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
