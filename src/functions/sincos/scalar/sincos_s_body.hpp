// Single-precision sine-cosine, float and integer arithmetic only.
//
// ep and ha: the fraction of |x|/(2pi) as a 64-bit fixed-point number P,
// from two constants splitting 1/(2pi) at 2^-29 for 2^-12 <= |x| < 2^21 and
// from four words of the table of 1/(2pi) beyond (modulo 2^64: whole turns
// drop out).  The nearest quarter turn gives the quadrant; the rest,
// normalised, is the remainder r in half-turns (|r| <= 1/4).  ep evaluates
// short polynomials in r for cos(pi r) and sin(pi r); ha carries r as a
// head and a tail and compensates the leading terms.  |x| < 2^-12 gives
// (x, 1); Inf gives the quiet NaN of x with status 1, NaN comes back quieted.
// A remainder word of exactly 0 (|x| within 2pi*2^-32 of a multiple of
// pi/2, reached by no float) is taken as a zero remainder.
//
// la: up to 10000 a reduction by pi in three parts with a half-integer
// multiplier for the cosine, one odd polynomial for both; beyond, and for
// Inf and NaN, a 96-bit slice of 1/(2pi) per exponent gives the fraction of
// |x|/(2pi), a 256-step table of sine and cosine its nearest multiple of
// 1/256 turn and short polynomials the rest.  Inf gives x*0 (NaN) with
// status 1, NaN x*x.
//
// Inline bodies impl::sincos_s_<acc>_<feature>_body; the nofp64 variants are
// the gen ones operation for operation.  Main passes: ep/ha for
// 2^-12 <= |x| < 2^21, la for |x| <= 10000.
#pragma once

#include "functions/sincos/scalar/sincos_quadrant.hpp"
#include "functions/trig/trig_tables.hpp"
#include "internal/prelude.hpp"
#include "internal/two_pass.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace sincos_s_method {
namespace {

using impl::bits;
using impl::f32_from_bits;
using impl::fmaf;

// ---- ep and ha: the fixed-point reduction ------------------------------------

struct Reduced {
  float rh, rl;      // remainder in half-turns: head, tail (ha)
  uint32_t b0, b1;   // quadrant bits
};

// P for 115 <= e <= 147 (other exponents are clamped; their value is not used).
CRUX_SCALAR_INLINE uint64_t fraction_direct(uint64_t m, uint32_t e) {
  const uint32_t ec = e < 115u ? 115u : (e > 147u ? 147u : e);
  return ((m * 0x517CC1Bull) << (ec - 115u)) + ((m * 0x39391054A8ull) >> (154u - ec));
}

// P for 148 <= e <= 254 from table words i+1 .. i+4, i = (e - 150) >> 5.
CRUX_SCALAR_INLINE uint64_t fraction_table(uint64_t m, uint32_t e) {
  const uint32_t ec = e < 148u ? 148u : (e > 254u ? 254u : e);
  const int32_t k = static_cast<int32_t>(ec) - 150;
  const int32_t i = k >> 5;
  const uint32_t h = static_cast<uint32_t>(k) & 31u;
  const uint64_t base = static_cast<uint64_t>(i + 1);
  const uint64_t w1 = impl::kInv2PiWordsF32[base];
  const uint64_t w2 = impl::kInv2PiWordsF32[base + 1];
  const uint64_t w3 = impl::kInv2PiWordsF32[base + 2];
  const uint64_t w4 = impl::kInv2PiWordsF32[base + 3];
  const uint64_t A = (((w1 * m) & 0xFFFFFFFFull) << 32) + w2 * m;
  const uint64_t B = w3 * m + ((w4 * m) >> 32);
  const uint64_t P1 = A + (B >> 32);
  const uint64_t tail = h == 0 ? 0 : ((B & 0xFFFFFFFFull) >> ((32u - h) & 63u));
  return (P1 << h) | tail;
}

// Quadrant and remainder from P; with kTail, the tail rl of the remainder.
template <bool kTail>
CRUX_SCALAR_INLINE Reduced quadrant_of(uint64_t P) {
  Reduced d;
  const uint32_t H = static_cast<uint32_t>(P >> 32);
  const uint32_t Q = H + 0x20000000u;
  d.b1 = Q >> 31;
  d.b0 = (Q >> 30) & 1u;
  const int32_t v = static_cast<int32_t>(H << 2);
  const uint32_t E = (bits(static_cast<float>(v)) >> 23) & 0xFFu;
  // v = 0 would ask for a shift by 159: taken as a zero remainder.
  const bool zero = v == 0;
  const uint32_t sh = zero ? 2u : (E < 158u ? 159u - E : 2u);
  const int32_t V = static_cast<int32_t>(static_cast<uint32_t>((P << sh) >> 32));
  const float fV = static_cast<float>(V);
  const float s2 = f32_from_bits(0x30000000u - sh * 0x800000u);
  d.rh = zero ? 0.0f : fmaf(fV, s2, 0.0f);
  if constexpr (kTail) {
    const int64_t dV = static_cast<int64_t>(V) - static_cast<int64_t>(fV);
    d.rl = zero ? 0.0f : fmaf(static_cast<float>(dV), s2, 0.0f);
  } else {
    d.rl = 0.0f;
  }
  return d;
}

CRUX_SCALAR_INLINE void ep_values(const Reduced& d, float* sth, float* cth) {
  const float r = d.rh;
  const float z = fmaf(r, r, 0.0f);
  *cth = fmaf(fmaf(fmaf(f32_from_bits(0xBFAAE2BEu), z, f32_from_bits(0x4081E0EEu)), z, f32_from_bits(0xC09DE9E6u)),
              z, 1.0f);
  *sth = fmaf(fmaf(fmaf(f32_from_bits(0x40232F49u), z, f32_from_bits(0xC0A55DDDu)), z, f32_from_bits(0x40490FDBu)),
              r, 0.0f);
}

CRUX_SCALAR_INLINE void ha_values(const Reduced& d, float* sth, float* cth) {
  const float rh = d.rh, rl = d.rl;
  const float z = fmaf(rh, rh, 0.0f);
  const float zl = fmaf(rh, rl, fmaf(rl, rh, fmaf(rh, rh, -z)));
  const float c1 = f32_from_bits(0xC09DE9E6u);
  const float pc = fmaf(fmaf(fmaf(f32_from_bits(0x3E6CE1B2u), z, f32_from_bits(0xBFAAE2BEu)), z,
                             f32_from_bits(0x4081E0EEu)),
                        z, f32_from_bits(0xB3E646A5u));
  const float a1 = fmaf(z, c1, 0.0f);
  const float ea = fmaf(z, c1, -a1);
  const float hd = fmaf(a1, 1.0f, 1.0f);
  const float eh = fmaf(a1, 1.0f, -fmaf(hd, 1.0f, -1.0f));
  const float tl = fmaf(zl, c1, 0.0f);
  *cth = fmaf(fmaf(pc, z, fmaf(tl, 1.0f, ea + eh)), 1.0f, hd);
  const float pf = f32_from_bits(0x40490FDBu);
  const float ps = fmaf(fmaf(fmaf(f32_from_bits(0xBF16C981u), z, f32_from_bits(0x40232F49u)), z,
                             f32_from_bits(0xC0A55DDDu)),
                        z, f32_from_bits(0xB3D195E9u));
  const float p = fmaf(rh, pf, 0.0f);
  *sth = fmaf(p, 1.0f, fmaf(rh, ps, fmaf(rl, pf, fmaf(rh, pf, -p))));
}

// The value of 2^-12 <= |x| < 2^21 (the main pass): flagged outside.
template <bool kHa>
CRUX_SCALAR_INLINE int fixed_main(const float* a, float* s, float* c) {
  const uint32_t ix = bits(*a);
  const uint32_t e = (ix >> 23) & 0xFFu;
  const uint64_t m = (ix & 0x7FFFFFu) | 0x800000u;
  const Reduced d = quadrant_of<kHa>(fraction_direct(m, e));
  float sth, cth;
  if constexpr (kHa) ha_values(d, &sth, &cth);
  else ep_values(d, &sth, &cth);
  sincos_quadrant::combine(sth, cth, d.b0, d.b1, ix & 0x80000000u, s, c);
  return (e < 115u || e > 147u) ? 1 : 0;
}

template <bool kHa>
CRUX_SCALAR_INLINE int fixed_body(const float* a, float* s, float* c) {
  const float x = *a;
  const uint32_t ix = bits(x);
  const uint32_t e = (ix >> 23) & 0xFFu;
  if (e < 115u) {
    *s = x;
    *c = 1.0f;
    return 0;
  }
  if (e == 255u) {
    const float q = f32_from_bits(ix | 0x400000u);
    *s = q;
    *c = q;
    return (ix & 0x7FFFFFu) == 0 ? 1 : 0;
  }
  if (e <= 147u) return fixed_main<kHa>(&x, s, c);
  const uint64_t m = (ix & 0x7FFFFFu) | 0x800000u;
  const Reduced d = quadrant_of<kHa>(fraction_table(m, e));
  float sth, cth;
  if constexpr (kHa) ha_values(d, &sth, &cth);
  else ep_values(d, &sth, &cth);
  sincos_quadrant::combine(sth, cth, d.b0, d.b1, ix & 0x80000000u, s, c);
  return 0;
}

// ---- la ------------------------------------------------------------------------

constexpr float kPi1 = f32_from_bits(0x40490FDBu);
constexpr float kPi2 = f32_from_bits(0xB3BBBD2Eu);
constexpr float kPi3 = f32_from_bits(0xA7772CEDu);
constexpr float kTwoPi = f32_from_bits(0x40C90FDBu);

// sin u by the odd polynomial of the direct path.
CRUX_SCALAR_INLINE float la_sin(float u) {
  const float zu = fmaf(u, u, 0.0f);
  float p = fmaf(f32_from_bits(0x362EC335u), zu, f32_from_bits(0xB94FB6CFu));
  p = fmaf(p, zu, f32_from_bits(0x3C088768u));
  p = fmaf(p, zu, f32_from_bits(0xBE2AAAA7u));
  p = fmaf(p, zu, 0.0f);
  return fmaf(p, u, u);
}

// The direct path (|x| <= 10000, the main pass): flagged beyond and for NaN.
CRUX_SCALAR_INLINE int la_main(const float* a, float* s, float* c) {
  const float x = *a;
  const uint32_t ix = bits(x);
  const float X = f32_from_bits(ix & 0x7FFFFFFFu);
  const float t = fmaf(X, f32_from_bits(0x3EA2F983u), f32_from_bits(0x4B400000u));
  const float n = t - f32_from_bits(0x4B400000u);
  const uint32_t odd = (bits(t) & 1u) << 31;
  float r = fmaf(-n, kPi1, X);
  r = fmaf(-n, kPi2, r);
  const uint32_t g = bits(r) & 0x80000000u;
  const float nc = n + f32_from_bits(0x3F000000u | g);  // n + 0.5 with the sign of r
  float rc = fmaf(-nc, kPi1, X);
  rc = fmaf(-nc, kPi2, rc);
  rc = fmaf(-nc, kPi3, rc);
  const float rs = fmaf(-n, kPi3, r);
  const float as = f32_from_bits(bits(rs) ^ odd);
  const float ac = f32_from_bits(bits(rc) ^ 0x80000000u ^ g ^ odd);
  *s = f32_from_bits(bits(la_sin(as)) ^ (ix & 0x80000000u));
  *c = X == 0.0f ? 1.0f : la_sin(ac);
  return X <= f32_from_bits(0x461C4000u) ? 0 : 1;
}

// sin(phi(row) + rho) from a table row.
CRUX_SCALAR_INLINE float la_row_value(const impl::SincosLaRow& row, float rho, float rhol, float ps, float pc) {
  const float c_lo = f32_from_bits(row.c_lo), s_hi = f32_from_bits(row.s_hi);
  const float s_lo = f32_from_bits(row.s_lo), c_hi = f32_from_bits(row.c_hi);
  const float C = c_lo + c_hi;
  const float h1 = fmaf(rho, c_hi, s_hi);
  const float h2 = fmaf(c_lo, rho, h1);
  const float el = fmaf(c_lo, rho, h1 - h2) + fmaf(rho, c_hi, s_hi - h1);
  const float D = fmaf(-rho, s_hi, C);
  const float tl = fmaf(ps, D, fmaf(pc, s_hi, fmaf(rhol, D, s_lo)));
  return h2 + (tl + el);
}

// The table path: |x| > 10000, Inf and NaN.
CRUX_SCALAR_INLINE int la_table(const float* a, float* s, float* c) {
  const float x = *a;
  const uint32_t ix = bits(x);
  const uint32_t e = (ix >> 23) & 0xFFu;
  const impl::SincosLaReductionRow& w = impl::kSincosLaReduction[static_cast<uint64_t>(e)];
  const uint64_t mH = ((ix >> 16) & 0x7Fu) | 0x80u;
  const uint64_t mL = ix & 0xFFFFu;
  const uint64_t w0h = w.w0 >> 16, w0l = w.w0 & 0xFFFFu;
  const uint64_t w1h = w.w1 >> 16, w1l = w.w1 & 0xFFFFu;
  const uint64_t w2h = w.w2 >> 16, w2l = w.w2 & 0xFFFFu;
  // m * W modulo 2^96 in units of 2^32: partial products below 2^32 enter
  // through their upper 16 bits (mH*w2l, mL*w2h) or not at all (mL*w2l);
  // those of weight 2^80 modulo 2^16.
  const uint64_t low = ((mH * w2l) >> 16) + ((mL * w2h) >> 16) + mH * w2h + mL * w1l;
  const uint64_t mid = mH * w1l + mL * w1h;
  const uint64_t high = mH * w1h + mL * w0l;
  const uint64_t top = (mH * w0l + mL * w0h) & 0xFFFFu;
  const uint64_t T = low + (mid << 16) + (high << 32) + (top << 48);
  const uint32_t hi32 = static_cast<uint32_t>(T >> 32);
  const uint32_t lo32 = static_cast<uint32_t>(T);
  const float F = f32_from_bits(0x3F800000u | (hi32 >> 9));
  const float Mid = f32_from_bits(0x34000000u | ((hi32 & 0x1FFu) << 14) | (lo32 >> 18)) - f32_from_bits(0x34000000u);
  const float Lo = f32_from_bits(0x28800000u | ((lo32 & 0x3FFFFu) << 5)) - f32_from_bits(0x28800000u);
  const float Sf = F + f32_from_bits(0x47400000u);
  const uint32_t j = bits(Sf) & 0xFFu;
  const float d = F - (Sf - f32_from_bits(0x47400000u));
  const float R = d + Mid;
  const float Rl = (Mid + (d - R)) + Lo;
  const float rho = fmaf(R, kTwoPi, 0.0f);
  const float rhol = fmaf(Rl, kTwoPi, fmaf(R, f32_from_bits(0xB43BBD2Eu), fmaf(R, kTwoPi, -rho)));
  const float zr = fmaf(rho, rho, 0.0f);
  const float ps =
      fmaf(fmaf(fmaf(f32_from_bits(0x3C08885Cu), zr, f32_from_bits(0xBE2AAAABu)), zr, 0.0f), rho, 0.0f);
  const float pc = fmaf(fmaf(f32_from_bits(0x3D2AAA7Cu), zr, -0.5f), zr, 0.0f);
  const float sv = la_row_value(impl::kSincosLaTable[static_cast<uint64_t>(j)], rho, rhol, ps, pc);
  const float cv = la_row_value(impl::kSincosLaTable[static_cast<uint64_t>((j + 64u) & 0xFFu)], rho, rhol, ps, pc);
  if (e == 255u) {
    const bool inf = (ix & 0x7FFFFFu) == 0;
    const float q = inf ? x * 0.0f : x * x;
    *s = q;
    *c = q;
    return inf ? 1 : 0;
  }
  *s = f32_from_bits(bits(sv) ^ (ix & 0x80000000u));
  *c = cv;
  return 0;
}

CRUX_SCALAR_INLINE int la_body(const float* a, float* s, float* c) {
  const float x = *a;
  float sv, cv;
  if (la_main(&x, &sv, &cv) == 0) {
    *s = sv;
    *c = cv;
    return 0;
  }
  return la_table(&x, s, c);
}

CRUX_SCALAR_INLINE int sincos_s_ep_gen_body(const float* a, float* s, float* c) { return fixed_body<false>(a, s, c); }
CRUX_SCALAR_INLINE int sincos_s_ep_nofp64_body(const float* a, float* s, float* c) {
  return fixed_body<false>(a, s, c);
}
CRUX_SCALAR_INLINE int sincos_s_ha_fp64only_body(const float* a, float* s, float* c) {
  return fixed_body<true>(a, s, c);
}
CRUX_SCALAR_INLINE int sincos_s_la_gen_body(const float* a, float* s, float* c) { return la_body(a, s, c); }
CRUX_SCALAR_INLINE int sincos_s_la_nofp64_body(const float* a, float* s, float* c) { return la_body(a, s, c); }

}  // namespace
}  // namespace sincos_s_method

namespace impl {
using sincos_s_method::sincos_s_ep_gen_body;
using sincos_s_method::sincos_s_ep_nofp64_body;
using sincos_s_method::sincos_s_la_gen_body;
using sincos_s_method::sincos_s_la_nofp64_body;
using sincos_s_method::sincos_s_ha_fp64only_body;
CRUX_SCALAR_MAIN_PASS2(sincos_s_ep_gen_body, sincos_s_method::fixed_main<false>)
CRUX_SCALAR_MAIN_PASS2(sincos_s_ep_nofp64_body, sincos_s_method::fixed_main<false>)
CRUX_SCALAR_MAIN_PASS2(sincos_s_ha_fp64only_body, sincos_s_method::fixed_main<true>)
CRUX_SCALAR_MAIN_PASS2(sincos_s_la_gen_body, sincos_s_method::la_main)
CRUX_SCALAR_MAIN_PASS2(sincos_s_la_nofp64_body, sincos_s_method::la_main)
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
