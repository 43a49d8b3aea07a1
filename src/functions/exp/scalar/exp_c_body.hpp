// Complex single-precision exponential, e^(x + iv) = e^x*(cos v + i sin v).
//
// "ep" and "la": a fast path for |x| <= 87.34 and |v| < 2^19, all in float
// fused multiply-adds. e^x uses the one-step method of the real float
// exponential (shifter to the nearest half multiple of ln2, sqrt(2) mask for
// odd steps); |v| is reduced by pi/2 in three parts and sin/cos come from short
// polynomials in rho^2 ("ep": degree 2, "la": degree 3, with e^x applied so
// that the leading terms stay exact). The quadrant picks and signs the parts.
// Every other argument, special values included, goes to the double slow
// path and is rounded once per component.
//
// "ha": float-float arithmetic throughout. x is clamped (the result saturates
// anyway) and e^x is a float-float polynomial times 2^k applied in two
// factors. v is reduced to a fraction of a turn by an integer product with
// 1/(2pi): a two-word constant for |v| < 2^16, a 4-word window of a 256-bit
// table above; the offset from the nearest quarter turn feeds float-float
// polynomials of sin(pi z) and cos(pi z). Tiny |v| < 2^-12 uses
// cos v = 1 - v^2/2, sin v = v - v^3/6 with a wider clamp of x. Infinite
// imaginary parts are domain errors; overflow is reported unless x = +inf.
//
// Measured maximum error (tools/accuracy against MPFR,
// docs/measurements/accuracy.txt): ep 551 ulp (13.9 correct bits), la 2.36
// ulp, ha 0.76 ulp (worst part).
//
// Inline bodies: impl::<variant>_body, which the kernel loops inline; the
// exported functors (exp_c.cpp) call them.  Everything here has internal
// linkage, so each including translation unit (each functor source, and
// so each device image) holds its own copy of the tables.
#pragma once

#include "internal/numeric.hpp"
#include "internal/prelude.hpp"
#include "functions/exp/scalar/exp_complex_slow.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace exp_c_method {
namespace {

namespace impl {
// The shared helpers (bit access, fused multiply-add, ...) stay visible as impl::.
using namespace ::veld::crux::vm::detail::gpu::zanth::scalar::impl;

// 1/(2pi): word 0 is zero, words 1..8 are the first 256 fraction bits.
static constexpr uint32_t invpi_tbl[9] = {0u,          0x28BE60DBu, 0x9391054Au, 0x7F09D5F4u, 0x7D4D3770u,
                                          0x36D8A566u, 0x4F10E410u, 0x7F9458EAu, 0xF7AEF158u};

}  // namespace impl

using impl::bits;
using impl::f32_from_bits;
using impl::fmaf;

constexpr float f(uint32_t u) { return f32_from_bits(u); }

// ---- "ep" and "la" -------------------------------------------------------------

constexpr uint32_t kFastLimitX = 0x42AEAC4Fu;  // 87.33654: one-step scale of e^x
constexpr uint32_t kFastLimitV = 0x48FFFFFFu;  // 524287.97: three-part pi/2 stays exact
constexpr float kLog2E = numeric::kLog2EF;
constexpr float kShifter = f(0x4AC000FEu);     // 1.5*2^22 + 127, step 1/2
constexpr float kLn2Hi = numeric::kLn2F;
constexpr float kLn2Lo = numeric::kLn2LoF;
constexpr uint32_t kSqrt2Mask = numeric::kSqrt2MaskF;
constexpr uint32_t kOddTermBits = 0x329302AEu;
constexpr float kTwoOverPi = f(0x3F22F983u);
constexpr float kShifterQ = f(0x4B400000u);    // 1.5*2^23
constexpr float kMinusPiO2_1 = f(0xBFC90FDBu);
constexpr float kPiO2_2 = f(0x333BBD2Eu);
constexpr float kPiO2_3 = f(0x26F72CEDu);

inline int slow_path_c(float x, float v, float* out) {
  // Multiplying by one quiets a signalling NaN.
  const float xs = x * 1.0f;
  const float vs = v * 1.0f;
  double re, im;
  impl::complex_exp_slow_path<true>(static_cast<double>(xs), static_cast<double>(vs), &re, &im);
  out[0] = static_cast<float>(re);
  out[1] = static_cast<float>(im);
  const uint32_t ax = bits(xs) & 0x7FFFFFFFu;
  const uint32_t av = bits(vs) & 0x7FFFFFFFu;
  if (ax == 0u || ax >= 0x7F800000u || av == 0u || av >= 0x7F800000u) return 0;
  const bool inf = ((bits(out[0]) & 0x7FFFFFFFu) == 0x7F800000u) || ((bits(out[1]) & 0x7FFFFFFFu) == 0x7F800000u);
  return inf ? impl::status_from_code(3) : 0;
}

template <bool kLa>
CRUX_SCALAR_INLINE int exp_c_fast(const std::complex<float>* a, std::complex<float>* y) {
  const float* in = impl::parts(a);
  float* out = impl::parts(y);
  const float x = in[0];
  const float v = in[1];

  // e^x = S*(1 + p), S = 2^(N/2) (times the rounded sqrt(2) for odd N).
  const float t = fmaf(x, kLog2E, kShifter);
  const uint32_t u = bits(t);
  const float h = -(t - kShifter);
  float r = fmaf(h, kLn2Hi, x);
  r = fmaf(h, kLn2Lo, r);
  const uint32_t odd = 0u - (u & 1u);
  const float s = f32_from_bits((u << 22) ^ (odd & kSqrt2Mask));

  // |v| = n*pi/2 + rho.
  const float av = impl::fabs(v);
  const float t2 = fmaf(av, kTwoOverPi, kShifterQ);
  const uint32_t w = bits(t2);
  const float k = t2 - kShifterQ;
  float rho = fmaf(k, kMinusPiO2_1, av);
  rho = fmaf(k, kPiO2_2, rho);
  rho = fmaf(k, kPiO2_3, rho);
  const float z = rho * rho;

  float es, ec;
  if constexpr (!kLa) {
    float q = fmaf(r, f(0x3E2B0D26u), f(0x3F005213u));
    q = fmaf(r, q, f(0x3F7FFFC1u));
    const float p = fmaf(r, q, 0.0f);
    const float e = fmaf(p, s, s);
    float ps = fmaf(z, f(0x3C058E70u), f(0xBE2A9FB1u));
    float pc = fmaf(z, f(0x3D2578EFu), f(0xBEFFD9BFu));
    ps = fmaf(ps, z, 0.0f);
    pc = fmaf(pc, z, 1.0f);                 // cos rho
    const float sn = fmaf(ps, rho, rho);    // sin rho
    es = fmaf(sn, e, 0.0f);
    ec = fmaf(pc, e, 0.0f);
  } else {
    const float kk = f32_from_bits(odd & kOddTermBits);
    float q = fmaf(r, f(0x3C08BA8Bu), f(0x3D2AEC4Eu));
    q = fmaf(r, q, f(0x3E2AAA9Cu));
    q = fmaf(r, q, f(0x3EFFFFE8u));
    q = fmaf(r, q, 1.0f);
    const float p = fmaf(r, q, kk);         // e^x = S*(1 + p)
    float ps = fmaf(z, f(0xB94C83B6u), f(0x3C088318u));
    float pc = fmaf(z, f(0xBAB212BFu), f(0x3D2A9E76u));
    ps = fmaf(ps, z, f(0xBE2AAAA0u));
    pc = fmaf(pc, z, f(0xBEFFFFD0u));
    const float s3 = fmaf(ps, z, 0.0f);     // sin rho = rho + rho*s3
    const float c2 = fmaf(pc, z, 0.0f);     // cos rho = 1 + c2
    const float srho = fmaf(s, rho, 0.0f);
    const float uu = fmaf(p, s3, s3);
    es = fmaf(s, rho, fmaf(srho, p, fmaf(srho, uu, 0.0f)));
    const float vv = fmaf(p, c2, c2);
    const float ww = fmaf(p, 1.0f, vv);
    ec = fmaf(s, ww, s);
  }

  // Quadrant n (low bits of w): swap for odd n, signs from bits 0 and 1.
  const bool n_odd = (w & 1u) != 0u;
  const float im_mag = n_odd ? ec : es;
  const float re_mag = n_odd ? es : ec;
  const uint32_t im_flip = ((w << 30) ^ bits(v)) & 0x80000000u;
  const uint32_t re_flip = ((w << 30) ^ (w << 31)) & 0x80000000u;
  const float re = f32_from_bits(bits(re_mag) ^ re_flip);
  const float im = f32_from_bits(bits(im_mag) ^ im_flip);

  if ((bits(x) & 0x7FFFFFFFu) > kFastLimitX || (bits(v) & 0x7FFFFFFFu) > kFastLimitV) return slow_path_c(x, v, out);
  out[0] = re;
  out[1] = im;
  return 0;
}

// ---- "ha" -----------------------------------------------------------------------

// Float-float coefficient pairs (hi, lo), innermost first.
constexpr uint32_t kExpPairs[7][2] = {
    {0x3AB55CC0u, 0x2DDF6E96u}, {0x3C093686u, 0xAC4616C0u}, {0x3D2AAC4Du, 0x30068804u},
    {0x3E2AAA05u, 0x317B592Eu}, {0x3EFFFFFDu, 0x322F52B6u}, {0x3F800000u, 0x331C01C7u},
    {0x3F800000u, 0x301853FCu}};  // e^r
constexpr uint32_t kSinPiPairs[5][2] = {
    {0x3DA5E12Bu, 0xB10BC3E3u}, {0xBF196543u, 0x32B355C6u}, {0x402335DDu, 0x338BFBF6u},
    {0xC0A55DE7u, 0xB3AC99B0u}, {0x40490FDBu, 0xB3BBC50Au}};  // sin(pi z)/z in z^2
constexpr uint32_t kCosPiPairs[5][2] = {
    {0x3E6CE1B2u, 0x31E89E2Du}, {0xBFAAE2BEu, 0x33792E7Cu}, {0x4081E0EEu, 0x32DD7D40u},
    {0xC09DE9E6u, 0xB3E646A5u}, {0x3F800000u, 0xAE507720u}};  // cos(pi z) in z^2

struct FF {
  float h, l;
};

// (h, l)*(m_h, m_l) + (c_h, c_l), the product's low part from three fmas.
inline FF ff_mul_add(FF a, FF m, const uint32_t* c) {
  const float ch = f(c[0]);
  const float cl = f(c[1]);
  const float hh = fmaf(a.h, m.h, 0.0f);
  float ll = fmaf(a.h, m.h, -hh);
  ll = fmaf(a.l, m.h, ll);
  ll = fmaf(a.h, m.l, ll);
  const float s = fmaf(hh, 1.0f, ch);
  const float t = fmaf(s, 1.0f, -ch);
  const float eps = fmaf(hh, 1.0f, -t);
  return {s, (ll + cl) + eps};
}

template <int kN>
inline FF ff_horner(const uint32_t (&pairs)[kN][2], FF m) {
  FF acc{f(pairs[0][0]), f(pairs[0][1])};
  for (int i = 1; i < kN; ++i) acc = ff_mul_add(acc, m, pairs[i]);
  return acc;
}

constexpr uint32_t kTinyLimit = 0x39800000u;  // 2^-12
constexpr float kTwoP30 = f(0x4E800000u);
constexpr float kTwoM24 = f(0x33800000u);

inline int exp_c_ha(const std::complex<float>* a, std::complex<float>* y) {
  const float* in = impl::parts(a);
  float* out = impl::parts(y);
  const float x = in[0];
  const float v = in[1];
  const uint32_t vb = bits(v);
  const uint32_t sv = vb & 0x80000000u;
  const uint32_t av_bits = vb & 0x7FFFFFFFu;
  const uint32_t e = av_bits >> 23;
  const uint64_t m = (vb & 0x007FFFFFu) | 0x00800000u;
  const bool tiny = av_bits < kTinyLimit;
  const float av = f32_from_bits(av_bits);

  // e^x = 2^k*(E_h + E_l); x is clamped where the result saturates anyway
  // (the tiny path scales by 2^-30 later and needs the wider bound).
  const float bound = tiny ? 240.0f : 170.0f;
  float xc = x;
  if (x == x) {
    const float mu = x < bound ? x : bound;
    xc = (bound >= -mu) ? mu : -bound;
  }
  const float shh = tiny ? f(0x4B4001FCu) : f(0x4B4000FEu);
  const float T = fmaf(xc, kLog2E, shh);
  const uint32_t U = bits(T);
  const float k = fmaf(T, 1.0f, -shh);
  const FF r{fmaf(k, f(0xBF317218u), xc), fmaf(k, f(0x3102E308u), 0.0f)};
  const FF E = ff_horner(kExpPairs, r);

  if (e == 255u) {  // v is inf or NaN
    const float q = f32_from_bits(vb | 0x00400000u);
    out[0] = q;
    out[1] = q;
    return av_bits == 0x7F800000u ? impl::status_from_code(1) : 0;
  }

  if (e < 115u) {
    // |v| < 2^-12: cos v = 1 - v^2/2, sin v = v - v^3/6, everything times 2^30.
    const float Y = fmaf(av, kTwoP30, 0.0f);
    const float alpha = fmaf(f(0xBE2AAAABu), Y, 0.0f);
    const float beta = alpha * fmaf(av, av, 0.0f);
    const float gamma = (Y * -0.5f) * av;
    float R = fmaf(kTwoP30, E.h, fmaf(gamma, E.h, E.l * kTwoP30));
    float I = fmaf(Y, E.h, fmaf(Y, E.l, beta * E.h));
    // 2^(k-30) as s1^3*s2, each factor a float.
    const uint32_t w = U - 30u;
    const float s1 = f32_from_bits((w >> 2) << 23);
    const float s2 = f32_from_bits((509u * (w >> 2) + w) << 23);
    R = fmaf(R, s1, 0.0f);
    R = fmaf(R, s1, 0.0f);
    R = fmaf(R, s1, 0.0f);
    R = fmaf(R, s2, 0.0f);
    I = fmaf(I, s1, 0.0f);
    I = fmaf(I, s1, 0.0f);
    I = fmaf(I, s1, 0.0f);
    I = fmaf(I, s2, 0.0f);
    out[0] = R;
    out[1] = f32_from_bits(bits(I) ^ sv);
    return 0;
  }

  // R64 = 2^64*frac(|v|/(2 pi)).
  uint64_t r64;
  if (e <= 142u) {
    // |v| < 2^16: 2^67/pi rounded up, as 0x517CC1B*2^39 + 0x3939105480 + 40.
    r64 = ((m * 0x517CC1Bull) << (e - 115u)) +
          ((m * 0x3939105480ull + ((m * 40ull) & 0xFFFFFFFFull)) >> (154u - e));
  } else {
    // |v| >= 2^16: a four-word window of the 1/(2 pi) bits.
    const int32_t s = static_cast<int32_t>(e) - 150;
    const int32_t q = s >> 5;
    const uint32_t p = static_cast<uint32_t>(s) & 31u;
    const uint64_t w1 = impl::invpi_tbl[q + 1];
    const uint64_t w2 = impl::invpi_tbl[q + 2];
    const uint64_t w3 = impl::invpi_tbl[q + 3];
    const uint64_t w4 = impl::invpi_tbl[q + 4];
    const uint64_t t1 = (((w1 * m) & 0xFFFFFFFFull) << 32) + w2 * m;
    const uint64_t t2 = w3 * m + ((w4 * m) >> 32);
    const uint64_t t3 = t1 + (t2 >> 32);
    r64 = (t3 << p) | (((t2 & 0xFFFFFFFFull) >> (p ^ 31u)) >> 1);
  }

  // Nearest quarter turn n (top bits of Q) and the offset z from it in half
  // turns, as a float pair.
  const uint32_t H = static_cast<uint32_t>(r64 >> 32);
  const uint32_t Q = H + 0x20000000u;
  const int32_t D = static_cast<int32_t>(H << 2);
  const uint32_t ef = bits(static_cast<float>(D)) >> 23 & 0xFFu;
  // Normalising shift; an offset below 2^-34 turns (D = 0) keeps the next
  // 32 bits instead of shifting past the word.
  const uint32_t sigma = (D == 0) ? 34u : (ef < 158u ? 159u - ef : 2u);
  const uint64_t rs = r64 << sigma;
  const int32_t tau = static_cast<int32_t>(static_cast<uint32_t>(rs >> 32));
  const float fh = static_cast<float>(tau);
  const int32_t delta = tau - static_cast<int32_t>(fh);
  const int32_t phi = static_cast<int32_t>((static_cast<uint32_t>(delta) << 24) | (static_cast<uint32_t>(rs) >> 8));
  const float fl = static_cast<float>(phi);
  const float sc = f32_from_bits(0x30000000u - (sigma << 23));  // 2^(-31-sigma)
  const FF z{fmaf(fh, sc, 0.0f), fmaf(fmaf(fl, sc, 0.0f), kTwoM24, 0.0f)};

  const float Z = fmaf(z.h, z.h, 0.0f);
  float Zl = fmaf(z.h, z.h, -Z);
  Zl = fmaf(z.l, z.h, Zl);
  Zl = fmaf(z.h, z.l, Zl);
  const FF z2{Z, Zl};
  const FF P = ff_horner(kSinPiPairs, z2);
  const float sh = fmaf(P.h, z.h, 0.0f);
  float sl = fmaf(P.h, z.h, -sh);
  sl = fmaf(P.l, z.h, sl);
  sl = fmaf(P.h, z.l, sl);
  const FF sinpz{sh, sl};
  const FF cospz = ff_horner(kCosPiPairs, z2);

  const bool even = ((Q >> 30) & 1u) == 0u;
  const uint32_t b31 = Q & 0x80000000u;
  const uint32_t b3130 = (Q ^ (Q << 1)) & 0x80000000u;
  const FF re_pair = even ? cospz : sinpz;
  const FF im_pair = even ? sinpz : cospz;
  const uint32_t re_sign = even ? b31 : b3130;
  const uint32_t im_sign = even ? b3130 : b31;

  // 2^k in two factors.
  const uint32_t k1 = U >> 1;
  const uint32_t k2 = U - k1;
  const float s1 = f32_from_bits(k1 << 23);
  const float s2 = f32_from_bits(k2 << 23);
  const float eh = fmaf(E.h, s1, 0.0f);
  const float el = fmaf(E.l, s1, 0.0f);
  const float re = fmaf(re_pair.h, eh, fmaf(re_pair.l, eh, el * re_pair.h)) * s2;
  const float im = fmaf(im_pair.h, eh, fmaf(im_pair.l, eh, el * im_pair.h)) * s2;
  out[0] = f32_from_bits(bits(re) ^ re_sign);
  out[1] = f32_from_bits(bits(im) ^ im_sign ^ sv);
  const bool inf = ((bits(re) & 0x7FFFFFFFu) == 0x7F800000u) || ((bits(im) & 0x7FFFFFFFu) == 0x7F800000u);
  return (inf && bits(x) != 0x7F800000u) ? impl::status_from_code(3) : 0;
}

CRUX_SCALAR_INLINE int exp_c_ep_gen_body(const std::complex<float>* a, std::complex<float>* y) { return exp_c_fast<false>(a, y); }
CRUX_SCALAR_INLINE int exp_c_la_gen_body(const std::complex<float>* a, std::complex<float>* y) { return exp_c_fast<true>(a, y); }
CRUX_SCALAR_INLINE int exp_c_ha_gen_body(const std::complex<float>* a, std::complex<float>* y) { return exp_c_ha(a, y); }

}  // namespace
}  // namespace exp_c_method

namespace impl {
using exp_c_method::exp_c_ep_gen_body;
using exp_c_method::exp_c_la_gen_body;
using exp_c_method::exp_c_ha_gen_body;
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
