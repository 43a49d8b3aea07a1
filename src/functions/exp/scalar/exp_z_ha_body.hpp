// Complex double-precision exponential, high accuracy ("nolut": no table on
// the main path): e^(x + iv) = e^x*(cos v + i sin v).
//
// Fast path, |x| < 700 and |v| < pi*2^30: everything in double-double with
// fused multiply-adds and polynomials only. e^x = 2^k*(1 + P) with k from a
// shifter (whose bias also folds in 2^-10), r = x - k*ln2 in two parts and
// an odd/even split of the Taylor series in r^2. v = n*pi/2 + rho with a
// three-part pi/2; cos and sin (the latter divided by rho) are polynomials in
// rho^2 scaled by 1024, so that the last constants 512, 1024/6 and 1024 add
// exactly. The quadrant enters as sin/cos(n*pi/2) in {0, +-1}, read from two
// bits of the shifted value.
//
// Slow path, every other argument: the special values of C99 Annex G with a
// domain error for invalid cases and signalling NaNs; otherwise e^x as a
// power of two and a double-double mantissa, cos and sin as double-doubles
// (four-part Cody-Waite up to pi*2^50, a 192-bit Payne-Hanek product beyond),
// their products, and one final rounding that scales by up to 2^+-2100 and
// reports overflow and underflow.
//
// Measured maximum error (tools/accuracy against MPFR,
// docs/measurements/accuracy.txt): 11.4 ulp, above its 1-ulp aim on 13 of
// 2,097,152 sampled arguments, all real parts at huge |v| (the worst at
// v = -3.5e15); elsewhere within 1 ulp.
//
// Inline bodies: impl::<variant>_body, which the kernel loops inline; the
// exported functors (exp_z_ha.cpp) call them.  Everything here has internal
// linkage, so each including translation unit (each functor source, and
// so each device image) holds its own copy of the tables.
#pragma once

#include "internal/numeric.hpp"
#include "internal/prelude.hpp"
#include "functions/exp/scalar/exp_impl.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace exp_z_ha_method {
namespace {

namespace impl {
// The shared helpers (bit access, fused multiply-add, ...) stay visible as impl::.
using namespace ::veld::crux::vm::detail::gpu::zanth::scalar::impl;

constexpr double d(uint64_t u) { return f64_from_bits(u); }

// floor(2^1214/pi) in twenty 64-bit words, least significant first
// (regenerate: tools/exp/gen_exp_tables.py).
static constexpr uint64_t rcp_pi[20] = {
#include "functions/exp/scalar/exp_rcp_pi_table.inc"
};

struct DD {
  double h, l;
};

inline DD two_sum(double a, double b) {
  const double s = a + b;
  const double t = s - b;
  const double u = s - t;
  return {s, (a - t) + (b - u)};
}

inline DD dd_mul(DD a, DD b) {
  const double p = a.h * b.h;
  const double e = fma(a.h, b.h, -p);
  const double t = (a.h * b.l + a.l * b.h) + e;
  const double h = p + t;
  return {h, t - (h - p)};
}

inline DD dd_add(DD a, DD b) {
  const DD se = two_sum(a.h, b.h);
  const double e = se.l + (a.l + b.l);
  const double h = se.h + e;
  return {h, e - (h - se.h)};
}

inline DD dd_add(DD a, double c) {
  const DD se = two_sum(a.h, c);
  const double e = se.l + a.l;
  const double h = se.h + e;
  return {h, e - (h - se.h)};
}

inline double madd(double a, double b, double c) { return a * b + c; }

// e^x = 2^k*(m_h + m_l), m in [0.7, 1.42].
inline void complex_exp_scalar_impl_exp(int* k, double* m_h, double* m_l, double x) {
  if (x >= d(0x4096C00000000000ull) || x <= -d(0x4096C00000000000ull)) {  // |x| >= 1456
    *k = x > 0.0 ? 2100 : -2100;
    *m_h = 1.0;
    *m_l = 0.0;
    return;
  }
  if (fabs(x) <= d(0x3E10000000000000ull)) {  // |x| <= 2^-30
    *k = 0;
    *m_h = x + 1.0;
    *m_l = x - ((x + 1.0) - 1.0);
    return;
  }
  constexpr double kShifter = d(0x433800000000FFFFull);  // 1.5*2^52 + 65535
  const double T = fma(x, d(0x3FF71547652B82FEull), kShifter);
  const double kap = T - kShifter;
  *k = static_cast<int>(low_word(T) - 65535u);
  const double r0 = fma(kap, d(0xBFE62E42FEFA4000ull), x);
  const double c = kap * d(0x3D48432A1B0E2000ull);
  const DD r = two_sum(r0, c);

  constexpr uint64_t kC[8] = {0x3E21E487520EC4CDull, 0x3E5AF66B83251B6Dull, 0x3E927E5A162C360Aull,
                              0x3EC71DDF387C5A69ull, 0x3EFA01A0148AB0D6ull, 0x3F2A01A01B1E5367ull,
                              0x3F56C16C16C28FB6ull, 0x3F8111111110F164ull};
  double q = fma(r.h, d(kC[0]), d(kC[1]));
  for (int i = 2; i < 8; ++i) q = fma(r.h, q, d(kC[i]));
  DD A = dd_mul(r, DD{q, 0.0});
  A = dd_add(A, d(0x3FA555555555552Cull));
  A = dd_mul(r, A);
  A = dd_add(A, d(0x3FC555555555555Aull));
  const DD Z = dd_mul(r, r);
  const DD R3 = dd_mul(r, Z);
  A = dd_mul(R3, A);

  const double b = r.h + 1.0;
  const double e = (r.h - (b - 1.0)) + r.l;
  const double h = b + e;
  DD B{h, e - (h - b)};
  B = dd_add(B, DD{Z.h * 0.5, Z.l * 0.5});
  B = dd_add(B, A);
  *m_h = B.h;
  *m_l = B.l;
}

// 2|v|/pi reduced exactly with a 192-bit window of 1/pi: rho + rho_l and the
// quadrant n (not yet taken modulo 4).
inline void complex_exp_scalar_impl_cos_sin_reduce_payne_hanek_magic(double v, double* rho, double* rho_l,
                                                                     uint32_t* n_out) {
  const uint64_t vb = bits(v);
  const uint32_t e = static_cast<uint32_t>((vb >> 52) & 0x7FFu);
  const uint64_t f = vb & 0x000FFFFFFFFFFFFFull;
  const uint32_t o = 2098u - e;
  const uint32_t wi = o >> 6;
  const uint32_t s = o & 63u;
  uint64_t win[3];
  for (int i = 0; i < 3; ++i) {
    const uint64_t lo = rcp_pi[wi + i];
    const uint64_t hi = rcp_pi[wi + i + 1];
    win[i] = (s == 0u) ? lo : ((lo >> s) | (hi << (64u - s)));
  }
  // Significand times 2^8 as two 32-bit digits, window as six.
  const uint64_t mh = (f >> 24) | (1ull << 28);
  const uint64_t ml = (f << 8) & 0xFFFFFF00ull;
  uint32_t wd[6];
  for (int i = 0; i < 3; ++i) {
    wd[2 * i] = static_cast<uint32_t>(win[i]);
    wd[2 * i + 1] = static_cast<uint32_t>(win[i] >> 32);
  }
  // Exact 8-digit product, then its top three 64-bit words.
  uint32_t prod[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  const uint64_t md[2] = {ml, mh};
  for (int j = 0; j < 2; ++j) {
    uint64_t carry = 0;
    for (int i = 0; i < 6; ++i) {
      const uint64_t t = md[j] * wd[i] + prod[i + j] + carry;
      prod[i + j] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    for (int i = 6 + j; i < 8 && carry != 0u; ++i) {
      const uint64_t t = static_cast<uint64_t>(prod[i]) + carry;
      prod[i] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
  }
  uint64_t top = (static_cast<uint64_t>(prod[7]) << 32) | prod[6];
  uint64_t mid = (static_cast<uint64_t>(prod[5]) << 32) | prod[4];
  uint64_t low = (static_cast<uint64_t>(prod[3]) << 32) | prod[2];

  // top = 64*(2|v|/pi) modulo a power of two; n the nearest integer.
  uint32_t n = static_cast<uint32_t>((top + 32u) >> 6);
  const int64_t F = static_cast<int64_t>(top - ((top + 32u) & ~static_cast<uint64_t>(63)));
  const bool negative = F < 0;
  top = static_cast<uint64_t>(F);
  if (negative) {
    low = ~low;
    mid = ~mid;
    top = ~top;
    low += 1u;
    if (low == 0u) {
      mid += 1u;
      if (mid == 0u) top += 1u;
    }
  }
  // Normalise the 192-bit offset so that its leading one is bit 63 of top.
  int lambda = 0;
  while (top == 0u && lambda < 128) {
    top = mid;
    mid = low;
    low = 0;
    lambda += 64;
  }
  for (int step = 32; step >= 1; step >>= 1) {
    if ((top >> (64 - step)) == 0u) {
      top = (top << step) | (mid >> (64 - step));
      mid = (mid << step) | (low >> (64 - step));
      low <<= step;
      lambda += step;
    }
  }
  // P = top 64 bits of top*(pi/4*2^64).
  constexpr uint64_t kPiO4Hi = 0xC90FDAA2ull;
  constexpr uint64_t kPiO4Lo = 0x2168C235ull;
  const uint64_t a_hi = top >> 32;
  const uint64_t a_lo = top & 0xFFFFFFFFull;
  const uint64_t p_hh = a_hi * kPiO4Hi;
  const uint64_t p_hl = a_hi * kPiO4Lo;
  const uint64_t p_lh = a_lo * kPiO4Hi;
  const uint64_t p_ll = a_lo * kPiO4Lo;
  const uint64_t sum_low = (p_hl & 0xFFFFFFFFull) + ((p_lh & 0xFFFFFFFFull) & ~1ull) + (p_ll >> 32);
  const uint64_t P = p_hh + (p_hl >> 32) + (p_lh >> 32) + (sum_low >> 32);

  // The halves of P as exact doubles carrying the sign of F.
  constexpr uint64_t kShifterB = 0x4338000000000000ull;
  const uint64_t sb = kShifterB | (negative ? 0x8000000000000000ull : 0u);
  const double hi_d = f64_from_bits(sb | (P >> 32)) - f64_from_bits(sb);
  const double lo_d = f64_from_bits(sb | (P & 0xFFFFFFFFull)) - f64_from_bits(sb);
  const double h = hi_d * 0x1p32;
  double r = h + lo_d;
  double rl = lo_d + (h - r);
  const int sc = -4 - lambda;
  const int sc1 = (sc >= 0) ? sc / 2 : -((-sc + 1) / 2);  // floor(sc/2)
  const int sc2 = sc - sc1;
  const double f1 = f64_from_bits(static_cast<uint64_t>(sc1 + 1023) << 52);
  const double f2 = f64_from_bits(static_cast<uint64_t>(sc2 + 1023) << 52);
  r = r * f1 * f2;
  rl = rl * f1 * f2;
  const double half = sign_bit(v) ? -0.5 : 0.5;
  if (sign_bit(v)) n = 0u - n;
  *rho = r * half;
  *rho_l = rl * half;
  *n_out = n;
}

static constexpr double s_k_pi_half[4] = {0.0, 1.0, 0.0, -1.0};
static constexpr double c_k_pi_half[4] = {1.0, 0.0, -1.0, 0.0};

inline void complex_exp_scalar_impl_cos_sin(double* c_h, double* c_l, double* s_h, double* s_l, double v) {
  const uint64_t av = bits(v) & 0x7FFFFFFFFFFFFFFFull;
  if (av <= 0x3E10000000000000ull) {  // |v| <= 2^-30
    *c_h = 1.0;
    *c_l = 0.0;
    *s_h = v;
    *s_l = 0.0;
    return;
  }
  double rho, rho_l = 0.0;
  uint32_t n = 0;
  if (av <= 0x3FE921FB54442D19ull) {  // |v| <= pi/4
    rho = v;
  } else if (av <= 0x432921FB54442D18ull) {  // |v| <= pi*2^50: four-part Cody-Waite
    constexpr double kShifterB = d(0x4338000000000000ull);
    const double t = fma(d(0x3FE45F306DC9C883ull), v, kShifterB);
    const double N = t - kShifterB;
    n = low_word(t) & 3u;
    constexpr uint64_t kP[4] = {0x3FF921FB54442D18ull, 0x3C91A62633145C06ull, 0x394C1CD129024E08ull,
                                0x35F14CF98E804178ull};
    double pk[4], pe[4];
    for (int i = 0; i < 4; ++i) {
      pk[i] = N * -d(kP[i]);
      pe[i] = fma(-N, d(kP[i]), -pk[i]);
    }
    DD se = two_sum(v, pk[0]);
    double e = se.l + pe[0];
    rho = se.h + e;
    rho_l = e + (se.h - rho);
    for (int i = 1; i < 4; ++i) {
      se = two_sum(rho, pk[i]);
      e = (se.l + rho_l) + pe[i];
      const double r2 = se.h + e;
      rho_l = e + (se.h - r2);
      rho = r2;
    }
  } else {
    complex_exp_scalar_impl_cos_sin_reduce_payne_hanek_magic(v, &rho, &rho_l, &n);
  }
  n &= 3u;

  const DD r{rho, rho_l};
  const DD Z = dd_mul(r, r);
  constexpr uint64_t kCos[6] = {0xBDA8F9F705A7DDFAull, 0x3E21EE9CCCFA6CBDull, 0xBE927E4F7D905223ull,
                                0x3EFA01A019C68A06ull, 0xBF56C16C16C14E4Aull, 0x3FA555555555554Aull};
  constexpr uint64_t kSin[6] = {0xBD6A55CCB9170B5Cull, 0x3DE6114A621117A6ull, 0xBE5AE643D4420067ull,
                                0x3EC71DE3A40199A1ull, 0xBF2A01A01A006D8Bull, 0x3F8111111111108Bull};
  double q = fma(Z.h, d(kCos[0]), d(kCos[1]));
  for (int i = 2; i < 6; ++i) q = fma(Z.h, q, d(kCos[i]));
  DD C = dd_mul(Z, DD{q, 0.0});
  C = dd_add(C, -0.5);
  C = dd_mul(Z, C);
  C = dd_add(C, 1.0);
  q = fma(Z.h, d(kSin[0]), d(kSin[1]));
  for (int i = 2; i < 6; ++i) q = fma(Z.h, q, d(kSin[i]));
  DD S = dd_mul(Z, DD{q, 0.0});
  S = dd_add(S, d(0xBFC5555555555555ull));
  S = dd_mul(Z, S);
  S = dd_add(S, 1.0);
  S = dd_mul(r, S);

  const double sk = s_k_pi_half[n];
  const double ck = c_k_pi_half[n];
  *c_h = madd(C.h, ck, -S.h * sk);
  *c_l = madd(C.l, ck, -S.l * sk);
  *s_h = madd(S.h, ck, C.h * sk);
  *s_l = madd(S.l, ck, C.l * sk);
}

inline double pow2_clamped(int e) {
  if (e < -1022) e = -1022;
  if (e > 1023) e = 1023;
  return f64_from_bits(static_cast<uint64_t>(e + 0x3FF) << 52);
}

// (h + l)*2^e with a single final rounding; sets the flags it finds.
inline double complex_exp_scalar_impl_final_round(int e, double h, double l, int* underflow, int* overflow) {
  if (h == 0.0) return h;
  double m;
  int E;
  if (exponent_field(h) == 0x7FFu) {
    m = h;
    E = 0;
  } else {
    int adj = 0;
    if (exponent_field(h) == 0u) {  // subnormal head
      h = h * d(0x4350000000000000ull);
      adj = -54;
    }
    m = f64_from_bits((bits(h) & 0x800FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
    E = static_cast<int>(exponent_field(h)) - 1023 + adj;
  }
  int ep = e;
  if (ep < -1077 - E) ep = -1077 - E;
  if (ep > 1025 - E) ep = 1025 - E;
  const int T = ep + E;
  const int eta = T >> 1;
  const int tau = T - eta;
  const int alpha = (ep - eta) >> 1;
  const int beta = eta - (alpha + E);
  // The tail's scale 2^(alpha+beta) = 2^(eta-E) can exceed the double range
  // for a tiny head with a large exponent (e.g. exp(800 + 1e-270i)): the
  // product of the two factors would be +inf, and inf*l gives a NaN or a tail
  // that swamps the head. The tail itself, about 2^(eta-53), is in range, so
  // then it is scaled one factor at a time. Everywhere else the single fused
  // step stands as it is.
  const double s_ab = pow2_clamped(alpha) * pow2_clamped(beta);
  const double head = m * pow2_clamped(tau);
  const double scaled =
      s_ab == __builtin_inf() ? (l * pow2_clamped(alpha)) * pow2_clamped(beta) + head : fma(s_ab, l, head);
  const double result = scaled * pow2_clamped(eta);
  const double ar = fabs(result);
  if (ar == __builtin_inf()) *overflow = 1;
  if (ar < d(0x0010000000000000ull)) *underflow = 1;
  return result;
}

}  // namespace impl

using impl::bits;
using impl::d;
using impl::DD;
using impl::f64_from_bits;
using impl::fma;

constexpr uint64_t kAbsMask = 0x7FFFFFFFFFFFFFFFull;
constexpr uint64_t kInfBits = 0x7FF0000000000000ull;

inline bool is_nan(double a) { return (bits(a) & kAbsMask) > kInfBits; }
inline bool is_inf(double a) { return (bits(a) & kAbsMask) == kInfBits; }
// A NaN is signalling when adding 1.0 (which quiets it) changes its pattern.
inline bool is_signalling(double a) { return bits(a + 1.0) != bits(a); }

int slow_path(double x, double v, double* out) {
  int uf = 0, of = 0;
  const bool x_fin = !is_nan(x) && !is_inf(x);
  const bool v_fin = !is_nan(v) && !is_inf(v);
  const int domain = impl::status_from_code(1);
  if (x_fin && x != 0.0 && v_fin && v != 0.0) {
    int k;
    double mh, ml, ch, cl, sh, sl;
    impl::complex_exp_scalar_impl_exp(&k, &mh, &ml, x);
    impl::complex_exp_scalar_impl_cos_sin(&ch, &cl, &sh, &sl, v);
    constexpr double kTwoP150 = 0x1p150;
    ch *= kTwoP150;
    cl *= kTwoP150;
    sh *= kTwoP150;
    sl *= kTwoP150;
    const DD R = impl::dd_mul(DD{mh, ml}, DD{ch, cl});
    const DD I = impl::dd_mul(DD{mh, ml}, DD{sh, sl});
    out[0] = impl::complex_exp_scalar_impl_final_round(k - 150, R.h, R.l, &uf, &of);
    out[1] = impl::complex_exp_scalar_impl_final_round(k - 150, I.h, I.l, &uf, &of);
  } else if (is_nan(x)) {
    const double q = x + 1.0;
    out[0] = q;
    out[1] = (v == 0.0) ? v : q;
    return is_signalling(x) ? domain : 0;
  } else if (x == 0.0) {
    if (v == 0.0) {
      out[0] = 1.0;
      out[1] = v;
    } else if (v_fin) {
      double ch, cl, sh, sl;
      impl::complex_exp_scalar_impl_cos_sin(&ch, &cl, &sh, &sl, v);
      out[0] = ch + cl;
      out[1] = sh + sl;
    } else if (is_inf(v)) {
      out[0] = x * v;
      out[1] = x * v;
      return domain;
    } else {
      out[0] = out[1] = v + 1.0;
      return is_signalling(v) ? domain : 0;
    }
    return 0;
  } else if (x_fin) {  // finite non-zero x with v zero, infinite or NaN
    if (is_nan(v)) {
      out[0] = out[1] = v + 1.0;
      return is_signalling(v) ? domain : 0;
    }
    if (is_inf(v)) {
      out[0] = out[1] = v - v;
      return domain;
    }
    int k;
    double mh, ml;
    impl::complex_exp_scalar_impl_exp(&k, &mh, &ml, x);
    out[0] = impl::complex_exp_scalar_impl_final_round(k, mh, ml, &uf, &of);
    out[1] = v;
  } else if (x > 0.0) {  // +inf
    if (is_nan(v)) {
      out[0] = x;
      out[1] = v + 1.0;
      return is_signalling(v) ? domain : 0;
    }
    if (is_inf(v)) {
      out[0] = x;
      out[1] = x - x;
      return domain;
    }
    if (v == 0.0) {
      out[0] = x;
      out[1] = v;
      return 0;
    }
    double ch, cl, sh, sl;
    impl::complex_exp_scalar_impl_cos_sin(&ch, &cl, &sh, &sl, v);
    out[0] = impl::copysign(x, ch);
    out[1] = impl::copysign(x, sh);
    return 0;
  } else {  // -inf
    if (is_inf(v)) {
      out[0] = 0.0;
      out[1] = impl::copysign(0.0, v);
    } else if (is_nan(v)) {
      out[0] = 0.0;
      out[1] = 0.0;
    } else {
      double ch, cl, sh, sl;
      impl::complex_exp_scalar_impl_cos_sin(&ch, &cl, &sh, &sl, v);
      out[0] = ch * 0.0;
      out[1] = sh * 0.0;
    }
    return 0;
  }
  return of ? impl::status_from_code(3) : (uf ? impl::status_from_code(4) : 0);
}

// Fast-path constants.
constexpr double kLog2E = numeric::kLog2ED;
constexpr double kShifterE = d(0x43380000000003F5ull);  // 1.5*2^52 + 1013: 2^(k-10)
constexpr double kLn2Hi = d(0xBFE62E42FEFA3800ull);
constexpr double kLn2Lo = d(0xBD2EF35793C76800ull);
constexpr double kTwoOverPi = d(0x3FE45F306DC9C883ull);
constexpr double kShifterV = d(0x4338000800000000ull);  // 1.5*2^52 + 2^35
constexpr double kShifterB = d(0x4338000000000000ull);
constexpr double kPiO2_1 = d(0xBFF921FB54442D18ull);
constexpr double kPiO2_2 = d(0xBC91A62633145C06ull);
constexpr double kPiO2_3 = d(0xB94C1CD129024E09ull);
constexpr uint64_t kVLimit = 0x41E921FB54442D16ull;      // just below pi*2^30

constexpr uint64_t kExpOdd[5] = {0x3E5AD1ED0FA4E27Cull, 0x3EC71DF56051C4B3ull, 0x3F2A01A011BCE1F8ull,
                                 0x3F81111111128976ull, 0x3FC5555555555501ull};
constexpr uint64_t kExpEven[4] = {0x3E9289F816C28729ull, 0x3EFA019AB35F63F9ull, 0x3F56C16C17CC0A68ull,
                                  0x3FA555555555320Eull};
constexpr uint64_t kCosA[3] = {0xBE48F9F705A7DDFBull, 0xBF327E4F7D905223ull, 0xBFF6C16C16C14E4Aull};
constexpr uint64_t kCosB[3] = {0x3EC1EE9CCCFA6CBDull, 0x3F9A01A019C68A06ull, 0x404555555555554Aull};
constexpr uint64_t kSinA[3] = {0xBE0A55CCB9170B5Cull, 0xBEFAE643D4420067ull, 0xBFCA01A01A006D8Bull};
constexpr uint64_t kSinB[3] = {0x3E86114A621117A6ull, 0x3F671DE3A40199A1ull, 0x402111111111108Bull};

// 1024*(polynomial in z) with the leading constants added exactly:
// (h4, e4) ~ 1024*(1 - z*(c0 - z*(...))) where c0 is kMid/1024.
inline DD scaled_poly(const uint64_t (&ca)[3], const uint64_t (&cb)[3], double kMid, double z, double z_l,
                      double z2) {
  double c = fma(z2, d(ca[0]), d(ca[1]));
  double dd = fma(z2, d(cb[0]), d(cb[1]));
  c = fma(z2, c, d(ca[2]));
  dd = fma(z2, dd, d(cb[2]));
  const double c4 = fma(z, c, dd);
  const double h = fma(z, c4, 0.0);
  const double e = fma(z_l, c4, fma(z, c4, -h));
  const double h2 = h - kMid;
  const double e2 = (h - (h2 + kMid)) + e;
  const double h3 = fma(z, h2, 0.0);
  const double e3 = fma(z, e2, fma(z_l, h2, fma(z, h2, -h3)));
  const double h4 = h3 + 1024.0;
  const double e4 = (h3 - (h4 - 1024.0)) + e3;
  return {h4, e4};
}

// (h4, e4)*(1 + P_h + P_l) as an unevaluated pair (H, E).
inline DD times_one_plus(DD p4, double ph, double pl) {
  const double p = fma(ph, p4.h, 0.0);
  const double H = p4.h + p;
  double E = p - (H - p4.h);
  E = p4.l + fma(pl, p4.h, fma(ph, p4.l, E));
  return {H, E};
}

inline int exp_z_ha(const std::complex<double>* a, std::complex<double>* y) {
  const double* in = impl::parts(a);
  double* out = impl::parts(y);
  const double x = in[0];
  const double v = in[1];

  // e^x = 2^k*(1 + P_h + P_l); sc = 2^(k-10) undoes the 1024 of the
  // trigonometric polynomials.
  const double T = fma(x, kLog2E, kShifterE);
  const double k = T - kShifterE;
  const double sc = f64_from_bits(bits(T) << 52);
  const double r = fma(k, kLn2Hi, x);
  const double r_l = fma(k, kLn2Lo, 0.0);
  const double r2 = fma(r, r, 0.0);
  const double r2e = fma(r, r, -r2);
  const double r3 = fma(r, r2, 0.0);
  double aa = fma(r2, d(kExpOdd[0]), d(kExpOdd[1]));
  for (int i = 2; i < 5; ++i) aa = fma(r2, aa, d(kExpOdd[i]));
  double bb = fma(r2, d(kExpEven[0]), d(kExpEven[1]));
  for (int i = 2; i < 4; ++i) bb = fma(r2, bb, d(kExpEven[i]));
  const double Q = fma(r, bb, aa);  // e^r = 1 + r + r^2/2 + r^3*Q
  const double hh = fma(0.5, r2, 0.0);
  const double he = fma(0.5, r2e, 0.0);
  const double L = fma(Q, r3, he);
  const double s0 = r + hh;
  const double eps = (hh - (s0 - r)) + L;
  const double P0 = s0 + eps;
  const double P0l = eps - (P0 - s0);
  const double t = fma(r_l, P0, r_l) + P0l;
  const double Ph = P0 + t;
  const double Pl = t - (Ph - P0);

  // Quadrant: n nearest to 2v/pi; b0 = n mod 2, b1 = 2*(bit 1 of n).
  const double T2 = fma(v, kTwoOverPi, kShifterV);
  const double n = T2 - kShifterV;
  const double b0 = f64_from_bits(bits(T2) & 0xFFFF800000000001ull) - kShifterB;
  const double b1 = f64_from_bits(bits(T2) & 0xFFFF800000000002ull) - kShifterB;
  const double rho0 = fma(n, kPiO2_1, v);
  const double mu = fma(n, kPiO2_2, 0.0);
  const double mue = fma(n, kPiO2_2, -mu);
  const double s = rho0 + mu;
  double ep = mu - (s - rho0);
  ep = ep + fma(n, kPiO2_3, mue);
  const double rho = s + ep;
  const double rho_l = ep - (rho - s);

  const double z = fma(rho, rho, 0.0);
  const double z_e = fma(rho, rho, -z);
  const double z2 = fma(z, z, 0.0);
  const double z_l = fma(rho, rho_l + rho_l, z_e);

  const DD cpoly = scaled_poly(kCosA, kCosB, 512.0, z, z_l, z2);  // 1024*cos
  const DD cH = times_one_plus(cpoly, Ph, Pl);
  const double C = fma(cH.h, sc, fma(cH.l, sc, 0.0));

  const DD spoly = scaled_poly(kSinA, kSinB, d(0x4065555555555555ull), z, z_l, z2);  // 1024*sin/rho
  const DD sH = times_one_plus(spoly, Ph, Pl);
  const double u = fma(sc, sH.h, 0.0);
  const double u_l = fma(sc, sH.l, 0.0);
  const double w = fma(rho, u, 0.0);
  const double we = fma(rho, u_l, fma(rho_l, u, fma(rho, u, -w)));
  const double S = w + we;

  const double sn = fma(-b0, b1, b0);
  const double cn = fma(-(1.0 - b0), b1, 1.0 - b0);
  const double re = fma(C, cn, -fma(S, sn, 0.0));
  const double im = fma(S, cn, fma(C, sn, 0.0));

  const bool fast = (bits(x) & 0x7FFFE00000000000ull) <= 0x4085DFFFFFFFFFFFull && (bits(v) & kAbsMask) <= kVLimit;
  if (!fast) return slow_path(x, v, out);
  out[0] = re;
  out[1] = im;
  return 0;
}

CRUX_SCALAR_INLINE int exp_z_ha_nolut_body(const std::complex<double>* a, std::complex<double>* y) { return exp_z_ha(a, y); }

}  // namespace
}  // namespace exp_z_ha_method

namespace impl {
using exp_z_ha_method::exp_z_ha_nolut_body;
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
