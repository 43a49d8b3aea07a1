// Double-precision sine-cosine.
//
// |x| < 2^20: a shifter rounds |x|/pi to a multiple of 1/2 (n; 2n is the
// quadrant); r = |x| - n*pi by a Cody-Waite subtraction of pi in two (ep)
// or three (la, ha) parts; ha keeps the rounding errors as a tail rl.
// |x| >= 2^20: Payne-Hanek with a 192-bit window of the bits of 1/(2pi)
// (functions/trig/trig_tables.hpp, kInv2PiWordsHa): the fraction of
// |x|/(2pi) modulo 2^192, the nearest quarter turn as the quadrant, the
// rest normalised and multiplied by pi/4 in 64-bit integer arithmetic.  A
// remainder of exactly zero bits (|x| within pi/2 * 2^-64 of a multiple of
// pi/2) is taken as a zero reduced argument.
// Polynomials: ep degree 7 (sine, linear coefficient 1 - 3.07e-9) and 8
// (cosine, constant 0.9999999999526005), by design; la degree 13 and 14;
// ha the la coefficients with the head and tail of r compensated.  The
// quadrant rule combines them; the sine takes the sign of x.
// Inf gives the NaN 0xFFF8000000000000 in both outputs with status 1, NaN
// gives x + x.
//
// Inline bodies impl::sincos_d_<acc>_gen_body; main passes for |x| < 2^20.
#pragma once

#include "functions/sincos/scalar/sincos_quadrant.hpp"
#include "functions/trig/trig_tables.hpp"
#include "internal/prelude.hpp"
#include "internal/two_pass.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace sincos_d_method {
namespace {

using impl::bits;
using impl::f64_from_bits;
using impl::fma;

enum Acc { kEp, kLa, kHa };

constexpr double kInvPi = f64_from_bits(0x3FD45F306DC9C883ull);
constexpr double kShifter = f64_from_bits(0x4328000000000000ull);
constexpr double kPiHead = f64_from_bits(0x400921FB54442D18ull);
constexpr double kPiMid = f64_from_bits(0x3CA1A62633000000ull);
constexpr double kPiTail = f64_from_bits(0x3AA45C06E0E68948ull);

struct Reduced {
  double r, rl, z;
  uint64_t q;
};

// |x| < 2^20.
template <Acc kAcc>
CRUX_SCALAR_INLINE Reduced small(double X) {
  Reduced d;
  const double t = fma(X, kInvPi, kShifter);
  d.q = bits(t);
  const double n = t - kShifter;
  if constexpr (kAcc == kHa) {
    const double a1 = fma(-n, kPiHead, X);
    const double p2 = n * kPiMid;
    const double p3 = n * kPiTail;
    const double b = a1 - p2;
    d.r = b - p3;
    d.rl = ((a1 - b) - p2) + ((b - d.r) - p3);
    d.z = d.r * d.r;
  } else {
    double r = fma(-n, kPiHead, X);
    r = fma(-n, kPiMid, r);
    if constexpr (kAcc == kLa) r = fma(-n, kPiTail, r);
    d.r = r;
    d.rl = 0.0;
    d.z = fma(r, r, 0.0);
  }
  return d;
}

// 2^20 <= |x| < Inf.
inline Reduced payne_hanek(uint64_t Bx) {
  const uint64_t hx = Bx >> 32;
  const uint64_t lo = Bx & 0xFFFFFFFFull;
  const uint64_t mh = (hx & 0xFFFFFull) | 0x100000ull;
  const uint32_t e = static_cast<uint32_t>(Bx >> 52);
  const uint32_t j = e - 1011u;
  const uint64_t i = j >> 5;
  const uint32_t sh = j & 31u;
  uint64_t w[7];
  for (int k = 0; k < 7; ++k) w[k] = impl::kInv2PiWordsHa[i + static_cast<uint64_t>(k)];
  if (sh != 0) {
    for (int k = 0; k < 6; ++k) w[k] = ((w[k] << sh) | (w[k + 1] >> (32u - sh))) & 0xFFFFFFFFull;
  }
  // Y = (M * W - lo * w5) mod 2^192 in 32-bit limbs L1..L5 (L0 = 0).
  uint64_t acc[6] = {0, 0, 0, 0, 0, 0};
  auto add = [&](int t, uint64_t p) {
    acc[t] += p & 0xFFFFFFFFull;
    if (t < 5) acc[t + 1] += p >> 32;
  };
  add(1, lo * w[4]);
  add(1, mh * w[5]);
  add(2, lo * w[3]);
  add(2, mh * w[4]);
  add(3, lo * w[2]);
  add(3, mh * w[3]);
  add(4, lo * w[1]);
  add(4, mh * w[2]);
  add(5, lo * w[0]);
  add(5, mh * w[1]);
  uint64_t L[6];
  uint64_t carry = 0;
  for (int t = 0; t < 6; ++t) {
    const uint64_t v = acc[t] + carry;
    L[t] = v & 0xFFFFFFFFull;
    carry = v >> 32;
  }
  const uint64_t Yhi = (L[5] << 32) | L[4];
  const uint64_t Ymid = (L[3] << 32) | L[2];
  const uint64_t Ylo = (L[1] << 32) | L[0];
  uint64_t q = Yhi >> 62;
  uint64_t f = (Yhi << 2) | (Ymid >> 62);
  uint64_t g = (Ymid << 2) | (Ylo >> 62);
  uint64_t u = ((Ylo >> 32) & 0x3FFFFFFFull) << 34;
  uint64_t sign = 0;
  if ((f >> 63) != 0) {
    q += 1;
    f = ~f;
    g = ~g;
    u = ~u;
    sign = 0x8000000000000000ull;
  }
  Reduced d;
  d.q = q;
  if (f == 0) {
    // No remainder bits at all: a zero reduced argument.
    d.r = 0.0;
    d.rl = 0.0;
    d.z = 0.0;
    return d;
  }
  int64_t cnt = -66;
  while ((f >> 63) == 0) {
    f = (f << 1) | (g >> 63);
    g = (g << 1) | (u >> 63);
    u <<= 1;
    --cnt;
  }
  const uint64_t fh = f >> 32, fl = f & 0xFFFFFFFFull;
  const uint64_t K = fh * 0xC90FDAA2ull + ((fh * 0x2168C235ull + fl * 0xC90FDAA2ull) >> 32);
  const uint64_t sK = K >> 63;
  const uint64_t Ks = K >> sK;
  const uint64_t N = (Ks + 512u) >> 10;
  const int64_t ex = cnt + static_cast<int64_t>(sK);
  d.r = f64_from_bits(((static_cast<uint64_t>(ex + 1087) << 52) + N) ^ sign);
  const int64_t L10 = static_cast<int64_t>(Ks & 0x3FFu) - ((Ks & 0x200u) != 0 ? 1024 : 0);
  const double scale = f64_from_bits(((static_cast<uint64_t>(ex + 3) << 52) + 0x3FF0000000000000ull) ^ sign);
  d.rl = static_cast<double>(L10) * scale;
  d.z = d.r * d.r;
  return d;
}

template <Acc kAcc>
CRUX_SCALAR_INLINE void values(const Reduced& d, double* sth, double* cth) {
  const double r = d.r, z = d.z;
  if constexpr (kAcc == kEp) {
    double p = fma(z, f64_from_bits(0x3EF9906FFD58BF6Dull), f64_from_bits(0xBF56C078624DF59Aull));
    p = fma(z, p, f64_from_bits(0x3FA55553A875B0C5ull));
    p = fma(z, p, f64_from_bits(0xBFDFFFFFFBDEE95Eull));
    *cth = fma(z, p, f64_from_bits(0x3FEFFFFFFFF97C47ull));
    double s = fma(z, f64_from_bits(0xBF299076BB901430ull), f64_from_bits(0x3F8110630F1A5F72ull));
    s = fma(z, s, f64_from_bits(0xBFC55553FE6F4534ull));
    s = fma(z, s, f64_from_bits(0xBE2A670B2F4764E4ull));
    *sth = fma(r, s, r);
  } else {
    double p = fma(z, f64_from_bits(0xBDA8F9F637C8424Cull), f64_from_bits(0x3E21EE9CCB7C6DBFull));
    p = fma(z, p, f64_from_bits(0xBE927E4F7D8E4BF3ull));
    p = fma(z, p, f64_from_bits(0x3EFA01A019C687A9ull));
    p = fma(z, p, f64_from_bits(0xBF56C16C16C14E4Aull));
    p = fma(z, p, f64_from_bits(0x3FA555555555554Bull));
    double s = fma(z, f64_from_bits(0x3DE5D877CBBE8DAAull), f64_from_bits(0xBE5AE5E382F0F31Cull));
    s = fma(z, s, f64_from_bits(0x3EC71DE35310C44Bull));
    s = fma(z, s, f64_from_bits(0xBF2A01A019BA9D47ull));
    s = fma(z, s, f64_from_bits(0x3F8111111110F3E0ull));
    s = fma(z, s, f64_from_bits(0xBFC5555555555543ull));
    if constexpr (kAcc == kLa) {
      p = fma(z, p, -0.5);
      *cth = fma(z, p, 1.0);
      s = fma(z, s, 0.0);
      *sth = fma(r, s, r);
    } else {
      const double pc = p * z;
      const double hd = fma(-r, r, 2.0);
      const double eh = fma(r, r, hd - 2.0);
      *cth = fma(hd, 0.5, fma(z, pc, -fma(eh, 0.5, r * d.rl)));
      *sth = fma(z * r, s, d.rl) + r;
    }
  }
}

CRUX_SCALAR_INLINE void combine(const Reduced& d, double sth, double cth, uint64_t sx, double* s, double* c) {
  sincos_quadrant::combine(sth, cth, d.q & 1u, (d.q >> 1) & 1u, sx, s, c);
}

// |x| < 2^20 (the main pass): flagged beyond, Inf and NaN.
template <Acc kAcc>
CRUX_SCALAR_INLINE int main_path(const double* a, double* s, double* c) {
  const uint64_t ix = bits(*a);
  const uint64_t Bx = ix & 0x7FFFFFFFFFFFFFFFull;
  const Reduced d = small<kAcc>(f64_from_bits(Bx));
  double sth, cth;
  values<kAcc>(d, &sth, &cth);
  combine(d, sth, cth, ix & 0x8000000000000000ull, s, c);
  return Bx > 0x412FFFFFFFFFFFFFull ? 1 : 0;
}

template <Acc kAcc>
CRUX_SCALAR_INLINE int body(const double* a, double* s, double* c) {
  const double x = *a;
  const uint64_t ix = bits(x);
  const uint64_t Bx = ix & 0x7FFFFFFFFFFFFFFFull;
  if (Bx <= 0x412FFFFFFFFFFFFFull) return main_path<kAcc>(&x, s, c);
  if (Bx >= 0x7FF0000000000000ull) {
    if (Bx == 0x7FF0000000000000ull) {
      *s = f64_from_bits(0xFFF8000000000000ull);
      *c = f64_from_bits(0xFFF8000000000000ull);
      return 1;
    }
    *s = x + x;
    *c = x + x;
    return 0;
  }
  const Reduced d = payne_hanek(Bx);
  double sth, cth;
  values<kAcc>(d, &sth, &cth);
  combine(d, sth, cth, ix & 0x8000000000000000ull, s, c);
  return 0;
}

CRUX_SCALAR_INLINE int sincos_d_ep_gen_body(const double* a, double* s, double* c) { return body<kEp>(a, s, c); }
CRUX_SCALAR_INLINE int sincos_d_la_gen_body(const double* a, double* s, double* c) { return body<kLa>(a, s, c); }
CRUX_SCALAR_INLINE int sincos_d_ha_gen_body(const double* a, double* s, double* c) { return body<kHa>(a, s, c); }

}  // namespace
}  // namespace sincos_d_method

namespace impl {
using sincos_d_method::sincos_d_ep_gen_body;
using sincos_d_method::sincos_d_la_gen_body;
using sincos_d_method::sincos_d_ha_gen_body;
CRUX_SCALAR_MAIN_PASS2(sincos_d_ep_gen_body, sincos_d_method::main_path<sincos_d_method::kEp>)
CRUX_SCALAR_MAIN_PASS2(sincos_d_la_gen_body, sincos_d_method::main_path<sincos_d_method::kLa>)
CRUX_SCALAR_MAIN_PASS2(sincos_d_ha_gen_body, sincos_d_method::main_path<sincos_d_method::kHa>)
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
