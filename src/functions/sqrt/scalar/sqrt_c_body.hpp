// Principal square root of one std::complex<float>, z = re + i*im.
//
// Every path computes |z| = sqrt(re^2 + im^2), t = sqrt((|z| + |re|) / 2) and
// u = |im| / (2t), and returns t + i*copysign(u, im) when re's sign bit is
// clear and u + i*copysign(t, im) when it is set; nothing subtracts |re| from
// |z|, so there is no cancellation. No status is ever reported.
//
// Fast path, single precision only: the larger magnitude M lies in
// [2^-100, 2^126] (one unsigned comparison on its bit pattern). Both parts are
// scaled by the power of two that brings M into [1, 2) (an exponent-field
// subtraction), the modulus is taken on the scaled parts and scaled back.
//  - ep: plain float, S by one fused multiply-add, roots as S * (1/sqrt(S)).
//  - la: the squares as exact head + fma residual pairs, a double-float sum,
//    the modulus with one correction step, t with its correction term, and
//    the quotient from 1/t with a residual correction (scaled by 2^31 and
//    2^-32 so that nothing underflows).
//  - ha: as la with one more correction step of t's low part.
// Special path (zeros, subnormal or tiny M, huge M, infinities, NaNs; the
// same in every level): classified cases per the usual complex rules, the
// rest computed in double through a software double square root
// (impl::sqrt_scalar: an 8-bit seed from the 518-entry table, three coupled
// Newton steps on the root and its half reciprocal, and one Dekker-split
// correction; no hardware square root or division), rounded once to float.
//
// Measured by tools/accuracy (2.2 M inputs, each part in its own ulps): ep
// 3.82 ulp, la 2.65 ulp, ha 0.75 ulp. sqrt_scalar is within one ulp of the
// double square root (not correctly rounded); the special path rounds its
// double results once to float.
//
// Inline bodies: impl::<variant>_body, which the kernel loops inline; the
// exported functors (sqrt_c.cpp) call them. The table and sqrt_scalar have
// internal linkage: each including translation unit, and so each device
// image, holds its own copy.
#pragma once

#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace impl {
namespace {

// One table entry: a double given by its bit pattern.
union _zop_dp_union_t {
  uint64_t w;
  double v;
};

// Regenerate with tools/sqrt/gen_sqrt_tables.py.
alignas(8) constexpr _zop_dp_union_t _trxdSqrtHATab[518] = {
#include "functions/sqrt/scalar/tables/sqrt_c_seed_table.inc"
};

inline double tab(int i) { return f64_from_bits(_trxdSqrtHATab[i].w); }

// Square root of a double without hardware square root or division.
inline double sqrt_scalar(double x) {
  constexpr double kTwo200 = f64_from_bits(0x4C70000000000000ull);  // entry 512
  constexpr double kHalf = 0.5;                                      // entry 514
  constexpr double kSplitter = f64_from_bits(0x41A0000002000000ull);  // entry 517, 2^27 + 1
  constexpr double kQuietNaN = f64_from_bits(0x7FF8000000000000ull);

  const uint64_t b = bits(x);
  const uint32_t e = static_cast<uint32_t>(b >> 52) & 0x7FFu;
  const bool negative = (b >> 63) != 0;
  if (e == 0x7FFu) {
    // +inf stays +inf and NaNs come back quiet; -inf has no root.
    if (negative && (b & 0x000FFFFFFFFFFFFFull) == 0) return kQuietNaN;
    return x + x;
  }
  if (x == 0.0) return x;  // -0 gives -0
  if (negative) return kQuietNaN;

  // Subnormals: scale by 2^200 and take 2^-100 back in the final scale.
  int32_t c = 0;
  double xs = x;
  if (e == 0) {
    xs = x * kTwo200;
    c = -100;
  }
  const uint64_t bs = bits(xs);
  const int32_t E = static_cast<int32_t>((bs >> 52) & 0x7FFu) - 1023;
  const int32_t p = E & 1;   // 1 for every odd E
  const int32_t h = E >> 1;  // floor(E / 2)

  // x = 2^E * m with 1 <= m < 2; X = m for even E, 2m for odd E.
  const double m = f64_from_bits((bs & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
  const double X = m * tab(515 + p);
  const double s = f64_from_bits(static_cast<uint64_t>(h + 1023 + c) << 52);

  // Seed 1/sqrt(X) from the top eight mantissa bits; g -> sqrt(X), k -> 1/(2 sqrt(X)).
  const double y0 = tab(256 * p + static_cast<int32_t>((bs >> 44) & 0xFFu));
  double g = X * y0;
  double k = y0 * kHalf;
  for (int i = 0; i < 3; ++i) {
    const double r = kHalf - g * k;
    k = r * k + k;
    g = r * g + g;
  }
  // One correction with the exact residual X - g^2 (Dekker split of g).
  const double q = g * kSplitter;
  const double hi = q - (q - g);
  const double lo = g - hi;
  const double d = ((X - hi * hi) - (hi * lo) * 2.0) - lo * lo;
  return (d * k + g) * s;
}

}  // namespace
}  // namespace impl

namespace sqrt_c_method {
namespace {

using impl::bits;
using impl::f32_from_bits;
using impl::fmaf;

constexpr uint32_t kAbsMask = 0x7FFFFFFFu;
constexpr uint32_t kSignMask = 0x80000000u;
constexpr float kInv2Pow32 = f32_from_bits(0x2F800000u);  // 2^-32
constexpr float kTwoPow31 = f32_from_bits(0x4F000000u);   // 2^31

// The fast path is taken when the larger magnitude lies in [2^-100, 2^126]
// (patterns 0x0D800000 to 0x7E800000): then 2^-e and 2^e stay normal floats
// and no square below overflows or underflows. One wrapping comparison.
CRUX_SCALAR_INLINE bool takes_special_path(uint32_t M) { return M + 0x817FFFFFu < 0x8EFFFFFFu; }

enum class level { ep, la, ha };

// The fast path on the raw parts; result parts in out[0], out[1].
template <level L>
CRUX_SCALAR_INLINE void fast_path(float re, float im, float* out) {
  const uint32_t ax = bits(re) & kAbsMask;
  const uint32_t ay = bits(im) & kAbsMask;
  const uint32_t M = ax > ay ? ax : ay;
  const uint32_t mn = ax > ay ? ay : ax;
  const float are = f32_from_bits(ax);
  const float aim = f32_from_bits(ay);

  const uint32_t Eb = M & 0x7F800000u;
  const float big = f32_from_bits(M - Eb + 0x3F800000u);  // in [1, 2)
  const float sc = f32_from_bits(0x7F000000u - Eb);       // 2^-e
  const float pw = f32_from_bits(Eb);                     // 2^e
  const float small = fmaf(f32_from_bits(mn), sc, 0.0f);

  float T;
  float u;
  if constexpr (L == level::ep) {
    const float S = fmaf(big, big, fmaf(small, small, 0.0f));
    const float rs = 1.0f / impl::sqrt(S);
    const float n = fmaf(S, rs, 0.0f);
    const float N = n * pw;
    const float A = N + are;
    const float P = fmaf(A, 0.5f, 0.0f);
    const float rs2 = 1.0f / impl::sqrt(P);
    T = fmaf(P, rs2, 0.0f);
    u = fmaf(aim, fmaf(1.0f / T, 0.5f, 0.0f), 0.0f);
  } else {
    // Sum of squares as a double-float S + Sl.
    const float Bh = fmaf(big, big, 0.0f);
    const float Bl = fmaf(big, big, -Bh);
    const float Ch = fmaf(small, small, 0.0f);
    const float Cl = fmaf(small, small, -Ch);
    const float S = Bh + Ch;
    const float Sl = Bl + (Cl + (Ch - (S - Bh)));
    // Modulus g + nl of the scaled parts, one correction step.
    const float rs = 1.0f / impl::sqrt(S);
    const float g = fmaf(S, rs, 0.0f);
    const float gl = fmaf(Sl, rs, fmaf(S, rs, -g));
    const float k = fmaf(rs, 0.5f, 0.0f);
    const float e1 = fmaf(g, k, -0.5f);
    const float e2 = fmaf(gl, k, e1);
    const float nl = fmaf(-g, e2, gl);
    const float Nh = g * pw;
    const float Nl = nl * pw;
    // P = (|z| + |re|) / 2 as Ph + Pl; t + tl = sqrt(P).
    const float A = Nh + are;
    const float Al = Nl + (are + (Nh - A));
    const float Ph = fmaf(A, 0.5f, 0.0f);
    const float Pl = fmaf(Al, 0.5f, 0.0f);
    const float rs2 = 1.0f / impl::sqrt(Ph);
    const float t = fmaf(Ph, rs2, 0.0f);
    float tl = fmaf(Pl, rs2, fmaf(Ph, rs2, -t));
    if constexpr (L == level::ha) {
      const float k2 = fmaf(rs2, 0.5f, 0.0f);
      const float e3 = fmaf(t, k2, -0.5f);
      const float e4 = fmaf(tl, k2, e3);
      tl = fmaf(-t, e4, tl);
    }
    // u = |im| / (2 (t + tl)): 1/t with its residual, scaled by 2^31 and 2^-32.
    const float q = 1.0f / t;
    const float res = fmaf(-q, tl, fmaf(-q, t, 1.0f));
    const float q2 = fmaf(q, kTwoPow31, 0.0f);
    const float v = fmaf(aim, q2, 0.0f);
    const float w = fmaf(v, res, 0.0f);
    const float z = fmaf(aim, q2, w);
    u = fmaf(z, kInv2Pow32, 0.0f);
    T = t + tl;
  }
  const bool re_negative = (bits(re) & kSignMask) != 0;
  const float r0 = re_negative ? u : T;
  const float r1 = re_negative ? T : u;
  out[0] = r0;
  out[1] = f32_from_bits(bits(r1) ^ (bits(im) & kSignMask));
}

// The special path, the same in every level.
inline void special_path(float re, float im, float* out) {
  volatile float quiet = re;  // re * 1 and im * 1 are performed: a signalling NaN becomes quiet
  const float re1 = quiet * 1.0f;
  quiet = im;
  const float im1 = quiet * 1.0f;

  const uint32_t ar = bits(re1) & kAbsMask;
  const uint32_t ai = bits(im1) & kAbsMask;
  const bool re_negative = (bits(re1) & kSignMask) != 0;
  const bool re_inf = ar == 0x7F800000u, re_nan = ar > 0x7F800000u, re_zero = ar == 0;
  const bool im_inf = ai == 0x7F800000u, im_nan = ai > 0x7F800000u, im_zero = ai == 0;

  if (!(re_inf || re_nan || re_zero || im_inf || im_nan || im_zero)) {
    // Both parts finite and non-zero: the formulas in double.
    const double X = re1;
    const double Y = im1;
    const double n = impl::sqrt_scalar(X * X + Y * Y);  // both squares exact
    const double t = impl::sqrt_scalar((n + impl::fabs(X)) * 0.5);
    const double u = (impl::fabs(Y) * 0.5) / t;
    const float tf = static_cast<float>(t);
    const float uf = static_cast<float>(u);
    out[0] = re_negative ? uf : tf;
    out[1] = impl::copysign(re_negative ? tf : uf, im1);
    return;
  }
  if (im_inf) {  // (+inf, +-inf), whatever re is
    out[0] = im1 * im1;
    out[1] = impl::copysign(im1 * im1, im1);
    return;
  }
  if (im_nan) {
    if (re_inf && !re_negative) {
      out[0] = re1 * re1;
      out[1] = im1 * im1;
    } else if (re_inf) {
      out[0] = im1 * im1;
      out[1] = re1 * re1;
    } else {
      const float p = re1 * im1;
      out[0] = p * re1;
      out[1] = p * im1;
    }
    return;
  }
  if (re_zero && !im_zero) {  // on the imaginary axis: sqrt(|im| / 2) (1 +- i)
    const float w = static_cast<float>(impl::sqrt_scalar(static_cast<double>(impl::fabs(im1)) * 0.5));
    out[0] = w;
    out[1] = impl::copysign(w, im1);
    return;
  }
  if (re_nan) {
    out[0] = re1 * re1;
    out[1] = re1 * re1;
    return;
  }
  // Zeros, re infinite with im finite, re finite with im zero: on the real axis.
  const double X = re1;
  const double aX = re1 < 0.0f ? -X : X;  // -0 stays -0 and gives -0
  const float w = static_cast<float>(impl::sqrt_scalar(aX));
  if (!re_negative) {
    out[0] = w;
    out[1] = impl::copysign(0.0f, im1);
  } else {
    out[0] = 0.0f;
    out[1] = impl::copysign(impl::fabs(w), im1);
  }
}

template <level L>
CRUX_SCALAR_INLINE int sqrt_c(const std::complex<float>* a, std::complex<float>* y) {
  const float* in = impl::parts(a);
  const float re = in[0];
  const float im = in[1];
  const uint32_t ax = bits(re) & kAbsMask;
  const uint32_t ay = bits(im) & kAbsMask;
  float out[2];
  if (takes_special_path(ax > ay ? ax : ay))
    special_path(re, im, out);
  else
    fast_path<L>(re, im, out);
  float* r = impl::parts(y);
  r[0] = out[0];
  r[1] = out[1];
  return 0;
}

CRUX_SCALAR_INLINE int sqrt_c_ep_gen_body(const std::complex<float>* a, std::complex<float>* y) { return sqrt_c<level::ep>(a, y); }
CRUX_SCALAR_INLINE int sqrt_c_la_gen_body(const std::complex<float>* a, std::complex<float>* y) { return sqrt_c<level::la>(a, y); }
CRUX_SCALAR_INLINE int sqrt_c_ha_gen_body(const std::complex<float>* a, std::complex<float>* y) { return sqrt_c<level::ha>(a, y); }

}  // namespace
}  // namespace sqrt_c_method

namespace impl {
using sqrt_c_method::sqrt_c_ep_gen_body;
using sqrt_c_method::sqrt_c_la_gen_body;
using sqrt_c_method::sqrt_c_ha_gen_body;
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
