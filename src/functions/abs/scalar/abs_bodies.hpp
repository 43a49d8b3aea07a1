// The absolute value: the inline bodies impl::abs_<t>_<acc>_<feature>_body of
// every kernel variant (one element in, one element out, status 0 for every
// input; complex arguments give the real modulus), for the exported functors
// and for code that runs many elements in one loop (the GPU entries'
// kernels).  The complex double slow path (very large or small moduli,
// zeros, infinities, NaNs) stays out of line: it is rare and reads its seed
// table.  Freestanding: the prelude only.
//
// Absolute value of half, float and double: the sign bit cleared.  Half goes
// through float; a NaN gives the default quiet NaN.  Every accuracy is the
// same computation.
//
// Measured maximum error (tools/accuracy against MPFR,
// docs/measurements/accuracy.txt): exact (0 ulp) at every level.
//
// Modulus of a complex float.
//
// Non-finite parts are settled first (an infinite part wins over a NaN).
// The larger part M is scaled by a power of two s, built from M's exponent
// field, so that s*M lies in [0.5, 1) or [2, 4) and no square over- or
// underflows; then r = (sM)^2 + (sm)^2, a float reciprocal square root r0
// and one Newton step y + (r - y^2) * r0/2 with y = r*r0; the result is
// scaled back by s^-1.  ep and la share this body; ha carries the exact
// errors of both squares and of their sum into the Newton step.
//
// Measured maximum error (tools/accuracy against MPFR,
// docs/measurements/accuracy.txt): ep and la 0.96 ulp, ha 0.75 ulp.
//
// Modulus of a complex double.
//
// Fast path (sum of squares s in [2^-67, 2^66 (1 + 2^-20)]): a float
// reciprocal square root r0 of s, then the Taylor series of (1 + e)^(-1/2)
// in the relative error e = s r0^2 - 1: two terms for ep, four for la, five
// for ha, whose s is a double-length sum of squares from split parts.
//
// Slow path (everything else; identical for every accuracy): non-finite and
// zero parts are settled first; otherwise both parts are scaled by a power
// of two sigma, split (Veltkamp, 2^27 + 1) so the sum of squares S is formed
// exactly as Shi + Slo, and sqrt(S) comes from a seed of the table (indexed
// by the exponent parity and the top eight fraction bits of S) refined by
// three Goldschmidt steps and one correction with the residual
// S - H^2.  The result is scaled back by 2^h sigma^-1.
//
// Measured maximum error (tools/accuracy against MPFR,
// docs/measurements/accuracy.txt): ep and la 1.11 ulp (51.9 correct bits for
// ep), ha 0.92 ulp.
#pragma once

#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

namespace impl {

// One entry of the seed table: written as a double pattern, read as a double.
union _zop_dp_union_t {
  uint64_t i;
  double d;
};

// ---- real -----------------------------------------------------------------

// The sign bit cleared; a NaN keeps its payload.
inline int abs_s_body(const float* in, float* out) {
  *out = f32_from_bits(bits(*in) & 0x7FFFFFFFu);
  return 0;
}
inline int abs_d_body(const double* in, double* out) {
  *out = f64_from_bits(bits(*in) & 0x7FFFFFFFFFFFFFFFull);
  return 0;
}

// Through float: widen, clear the sign, narrow (exact: the value came from a
// half).  A NaN gives the default quiet NaN 0x7E00.
inline int abs_h_body(const sycl::half* in, sycl::half* out) {
  const float f = f32_from_bits(bits(static_cast<float>(*in)) & 0x7FFFFFFFu);
  const sycl::half r = sycl::half(f);
  const bool nan = (bits(*in) & 0x7FFFu) > 0x7C00u;
  *out = nan ? f16_from_bits(0x7E00u) : r;
  return 0;
}

// ---- complex float ------------------------------------------------------------

// Non-finite parts: an infinite part gives +inf even beside a NaN; otherwise
// the NaN propagates through the sum of the parts.
inline float abs_c_nonfinite(float a, float b, uint32_t A, uint32_t B) {
  return (A == 0x7F800000u || B == 0x7F800000u) ? f32_from_bits(0x7F800000u) : a + b;
}

// Scale s bringing the larger part M into [0.5, 1) (exponent field E < 128)
// or [2, 4) (E >= 128) while s stays normal; s^-1 from the same pattern.
inline uint32_t abs_c_scale_bits(uint32_t P) {
  return (((P >> 6) & 0x01000000u) | 0x7E800000u) - (P & 0x7F800000u);
}

// ep and la: sum of scaled squares, one Newton step on 1/sqrt.
inline int abs_c_body_la(const std::complex<float>* in, float* out) {
  const float a = parts(in)[0], b = parts(in)[1];
  const uint32_t A = bits(a) & 0x7FFFFFFFu, B = bits(b) & 0x7FFFFFFFu;
  if (A > 0x7F7FFFFFu || B > 0x7F7FFFFFu) {
    *out = abs_c_nonfinite(a, b, A, B);
    return 0;
  }
  const float M = f32_from_bits(A >= B ? A : B), m = f32_from_bits(A >= B ? B : A);
  const uint32_t sb = abs_c_scale_bits(bits(M));
  const float s = f32_from_bits(sb), s_inv = f32_from_bits(0x7F000000u - sb);
  const float X = fmaf(M, s, 0.0f), Y = fmaf(m, s, 0.0f);
  const float q = fmaf(Y, Y, 0.0f);
  const float r = fmaf(X, X, q);
  const float r0 = 1.0f / sqrt(r);
  const float y = fmaf(r, r0, 0.0f);
  const float g = fmaf(r0, 0.5f, 0.0f);
  const float d = fmaf(y, -y, r);
  const float y1 = fmaf(g, d, y);
  *out = r == 0.0f ? 0.0f : fmaf(y1, s_inv, 0.0f);
  return 0;
}

// ha: the squares and their sum carried with their exact errors.
inline int abs_c_body_ha(const std::complex<float>* in, float* out) {
  const float a = parts(in)[0], b = parts(in)[1];
  const uint32_t A = bits(a) & 0x7FFFFFFFu, B = bits(b) & 0x7FFFFFFFu;
  if (A > 0x7F7FFFFFu || B > 0x7F7FFFFFu) {
    *out = abs_c_nonfinite(a, b, A, B);
    return 0;
  }
  const float M = f32_from_bits(A >= B ? A : B), m = f32_from_bits(A >= B ? B : A);
  const uint32_t sb = abs_c_scale_bits(bits(M));
  const float s = f32_from_bits(sb), s_inv = f32_from_bits(0x7F000000u - sb);
  const float X = fmaf(M, s, 0.0f), Y = fmaf(m, s, 0.0f);
  const float p1 = fmaf(X, X, 0.0f), p2 = fmaf(Y, Y, 0.0f);
  const float e1 = fmaf(X, X, -p1), e2 = fmaf(Y, Y, -p2);
  const float r = fmaf(p2, 1.0f, p1);
  const float t = fmaf(r, 1.0f, -p1);
  const float e3 = fmaf(p2, 1.0f, -t);
  const float lo = (e2 + e1) + e3;
  const float r0 = 1.0f / sqrt(r);
  const float y = fmaf(r, r0, 0.0f);
  const float g = fmaf(r0, 0.5f, 0.0f);
  const float d = fmaf(y, -y, r) + lo;
  const float y1 = fmaf(g, d, y);
  *out = r == 0.0f ? 0.0f : fmaf(y1, s_inv, 0.0f);
  return 0;
}

// ---- complex double -------------------------------------------------------------

enum class zabs_accuracy { ep, la, ha };

namespace {
// One copy per functor, as each device image carries its own.
const _zop_dp_union_t __zabs_ep__trxdHypotHATab[517] = {
#include "functions/abs/scalar/abs_z_seed_table.inc"
};
const _zop_dp_union_t __zabs_la__trxdHypotHATab[517] = {
#include "functions/abs/scalar/abs_z_seed_table.inc"
};
const _zop_dp_union_t __zabs_ha__trxdHypotHATab[517] = {
#include "functions/abs/scalar/abs_z_seed_table.inc"
};

constexpr double kAbsZSplitter = 134217729.0;  // 2^27 + 1

inline uint32_t abs_z_exp_field(double x) { return static_cast<uint32_t>((bits(x) >> 52) & 0x7FFu); }

// x = hi + lo with hi holding the top 26 significand bits.
inline void abs_z_split(double x, double& hi, double& lo) {
  const double u = fma(x, kAbsZSplitter, 0.0);
  const double w = fma(u, 1.0, -x);
  hi = fma(u, 1.0, -w);
  lo = fma(x, 1.0, -hi);
}

// Moduli outside the fast range: the parts scaled by a power of two, the
// sum of squares in double-double, its square root by Goldschmidt steps from
// a table seed.  `table` is the functor's own copy of the seed table.  Out of
// line (rare); internal linkage, like the tables, so every translation unit
// and every device image holds its own copy.
inline __attribute__((noinline)) double abs_z_slow(double a, double b, const _zop_dp_union_t* table) {
  const uint64_t A = bits(a) & 0x7FFFFFFFFFFFFFFFull, B = bits(b) & 0x7FFFFFFFFFFFFFFFull;
  constexpr uint64_t kInf = 0x7FF0000000000000ull;
  if (A >= kInf) {
    if (B < kInf) return a * a;   // a non-finite, b finite: inf or NaN
    if (A == kInf) return a * a;  // a infinite wins
    if (B == kInf) return b * b;  // b infinite wins over a NaN
    return a * b;                 // both NaN
  }
  if (B >= kInf) return b * b;
  if (A == 0 && B == 0) return 0.0;

  const double M = f64_from_bits(A >= B ? A : B), m = f64_from_bits(A >= B ? B : A);
  const int32_t E = static_cast<int32_t>(abs_z_exp_field(M));
  // sigma = 2^(1025-E) puts sigma*M in [4, 8); for E < 25 that would
  // overflow, so 2^(1002-E) instead.
  const int32_t k = E < 25 ? -E - 23 : -E;
  const double sigma = f64_from_bits(static_cast<uint64_t>(static_cast<uint32_t>(k) & 0x7FFu) << 52);
  const double X = M * sigma, Y = m * sigma;

  double Xh, Xl, Yh, Yl;
  abs_z_split(X, Xh, Xl);
  if (abs_z_exp_field(X) - abs_z_exp_field(Y) > 6u) {
    Yh = 0.0;
    Yl = Y;
  } else {
    abs_z_split(Y, Yh, Yl);
  }
  const double Shi = Xh * Xh + Yh * Yh;
  const double Slo = Yh * Yl + (Xl * (X + Xh) + Yl * Y);
  const double S = Shi + Slo;

  const int32_t Es = static_cast<int32_t>(abs_z_exp_field(S)) - 1023;
  const int32_t p = Es & 1;
  const int32_t h = Es >> 1;
  const double F = f64_from_bits((bits(S) & 0x800FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
  const double T0 = table[p * 256 + static_cast<int32_t>((bits(S) >> 44) & 0xFFu)].d;
  const double T1 = table[514 + p].d;

  // x -> sqrt(F 2^p), g -> 1/(2x).
  double x = (T1 * F) * T0;
  double g = T0 * 0.5;
  for (int step = 0; step < 3; ++step) {
    const double r = 0.5 - x * g;
    g = r * g + g;
    x = r * x + x;
  }
  double Hh, Hl;
  abs_z_split(x, Hh, Hl);
  const double J = f64_from_bits((static_cast<uint64_t>(static_cast<int64_t>(1023 - (Es & 0x7FE))) << 52) &
                                 0x7FF0000000000000ull);  // 2^(-2h)
  const double rho = Slo * J + (((Shi * J - Hh * Hh) - 2.0 * Hh * Hl) - Hl * Hl);
  const double R = rho * g + x;
  const double two_h = f64_from_bits(static_cast<uint64_t>(static_cast<int64_t>(h + 1023)) << 52);
  const double sigma_inv =
      f64_from_bits((static_cast<uint64_t>(static_cast<int64_t>(2046 - k)) << 52) & 0x7FF0000000000000ull);
  return (R * two_h) * sigma_inv;
}

inline double abs_z_slow_ep(double a, double b) { return abs_z_slow(a, b, __zabs_ep__trxdHypotHATab); }
inline double abs_z_slow_la(double a, double b) { return abs_z_slow(a, b, __zabs_la__trxdHypotHATab); }
inline double abs_z_slow_ha(double a, double b) { return abs_z_slow(a, b, __zabs_ha__trxdHypotHATab); }

}  // namespace


// Fast path: one float reciprocal square root of the sum of squares,
// corrected by the Taylor series of (1 + e)^(-1/2) (2, 4 or 5 terms).  Valid
// for sums of squares in [2^-67, 2^66 * (1 + 2^-20)].
template <zabs_accuracy Acc>
inline int abs_z_body(const std::complex<double>* in, double* out) {
  const double a = parts(in)[0], b = parts(in)[1];
  double s, hi = 0.0, lo = 0.0;
  if constexpr (Acc != zabs_accuracy::ha) {
    s = fma(a, a, fma(b, b, 0.0));
  } else {
    constexpr uint64_t kHighMask = 0x7FFFC00000000000ull; // exponent and six fraction bits
    const double fa = fabs(a), fb = fabs(b);
    const double M = fb > fa ? fb : fa, m = fb > fa ? fa : fb;
    const double Mh = f64_from_bits(bits(M) & kHighMask);
    const double Ml = M - Mh;
    const int32_t gap = static_cast<int32_t>(static_cast<uint32_t>(bits(M) >> 32) - static_cast<uint32_t>(bits(m) >> 32));
    const double mh = gap < 0x600001 ? f64_from_bits(bits(m) & kHighMask) : 0.0;
    const double ml = m - mh;
    hi = fma(mh, mh, fma(Mh, Mh, 0.0));
    lo = fma(ml, mh, fma(ml, m, fma(M + Mh, Ml, 0.0)));
    s = hi + lo;
  }
  const bool fast = static_cast<uint32_t>(static_cast<uint32_t>(bits(s) >> 32) - 0x3BC00000u) < 0x08500001u;
  const double v = fast ? s : 1.0;
  const double r0 = static_cast<double>(1.0f / sqrt(static_cast<float>(v)));
  const double r2 = fma(r0, r0, 0.0);
  double e, P;
  if constexpr (Acc == zabs_accuracy::ha) {
    e = fma(lo, r2, fma(hi, r2, -1.0));
    P = fma(fma(fma(fma(-0.24609375, e, 0.2734375), e, -0.3125), e, 0.375), e, -0.5);
  } else if constexpr (Acc == zabs_accuracy::la) {
    e = fma(v, r2, -1.0);
    P = fma(fma(fma(0.2734375, e, -0.3125), e, 0.375), e, -0.5);
  } else {
    e = fma(v, r2, -1.0);
    P = fma(0.375, e, -0.5);
  }
  const double c = fma(fma(fma(P, e, 0.0), r0, 0.0), v, 0.0);
  if (fast) {
    if constexpr (Acc == zabs_accuracy::ha) *out = fma(hi, r0, fma(lo, r0, c));
    else *out = fma(v, r0, c);
    return 0;
  }
  if constexpr (Acc == zabs_accuracy::ep) *out = abs_z_slow_ep(a, b);
  else if constexpr (Acc == zabs_accuracy::la) *out = abs_z_slow_la(a, b);
  else *out = abs_z_slow_ha(a, b);
  return 0;
}

// ---- the variants' bodies ---------------------------------------------------------
// impl::<variant>_body is what the kernels inline; the exported functor
// scalar::<variant> calls the same body.
#define CRUX_ABS_BODY(variant, Tin, Tout, body) \
  inline int variant##_body(const Tin* in, Tout* out) { return body(in, out); }
CRUX_ABS_BODY(abs_h_ep_gen_fp32cast, sycl::half, sycl::half, abs_h_body)
CRUX_ABS_BODY(abs_h_la_gen_fp32cast, sycl::half, sycl::half, abs_h_body)
CRUX_ABS_BODY(abs_h_ha_gen_fp32cast, sycl::half, sycl::half, abs_h_body)
CRUX_ABS_BODY(abs_s_ep_gen, float, float, abs_s_body)
CRUX_ABS_BODY(abs_s_la_gen, float, float, abs_s_body)
CRUX_ABS_BODY(abs_s_ha_gen, float, float, abs_s_body)
CRUX_ABS_BODY(abs_d_ep_gen, double, double, abs_d_body)
CRUX_ABS_BODY(abs_d_la_gen, double, double, abs_d_body)
CRUX_ABS_BODY(abs_d_ha_gen, double, double, abs_d_body)
CRUX_ABS_BODY(abs_c_ep_gen, std::complex<float>, float, abs_c_body_la)
CRUX_ABS_BODY(abs_c_la_gen, std::complex<float>, float, abs_c_body_la)
CRUX_ABS_BODY(abs_c_ha_gen, std::complex<float>, float, abs_c_body_ha)
CRUX_ABS_BODY(abs_z_ep_gen, std::complex<double>, double, abs_z_body<zabs_accuracy::ep>)
CRUX_ABS_BODY(abs_z_la_gen, std::complex<double>, double, abs_z_body<zabs_accuracy::la>)
CRUX_ABS_BODY(abs_z_ha_gen, std::complex<double>, double, abs_z_body<zabs_accuracy::ha>)
#undef CRUX_ABS_BODY

}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
