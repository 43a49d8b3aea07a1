// Fused multiply-add, y = a * b + c: the inline bodies of the four functors
// and the per-element values of the host loops.
//
// float, double: one IEEE fused multiply-add (a single rounding).
// Complex float: the six parts widened to double; the four products are
// exact there; re = (ar br - ai bi) + cr and im = (ai br + ar bi) + ci, each
// step rounded to double, then each part rounded to float once.
// Complex double: the same formula in double, every product, difference and
// sum rounded on its own (no fused step).
// Status: 0x1 when the result (for complex: either double part before the
// final rounding) is NaN, else 0; overflow and underflow are not reported.
// Each body reads its three inputs before it stores, so y may be an input.
#pragma once

#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar::impl {

// Classic code k (1 for a NaN, 0 otherwise) as a status bit: (1 << k) >> 1.
CRUX_SCALAR_INLINE int fma_status(bool nan) noexcept { return (1 << static_cast<int>(nan)) >> 1; }

CRUX_SCALAR_INLINE float fma_s_value(float a, float b, float c) noexcept { return fmaf(a, b, c); }
CRUX_SCALAR_INLINE double fma_d_value(double a, double b, double c) noexcept { return fma(a, b, c); }

// A product the compiler may not fuse into the following sum.  GCC 12's
// vectoriser turns the pair (x - y, u + v) of products into fused
// multiply-add-subtract instructions even with contraction off; on the host
// the products are therefore passed through an empty asm statement, which
// hides where they come from.  The device compiler needs nothing.
CRUX_SCALAR_INLINE double fma_rounded_product(double x, double y) noexcept {
  double p = x * y;
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
  __asm__("" : "+x"(p));
#endif
  return p;
}

// The complex product plus c in double: (re, im) before any final rounding.
CRUX_SCALAR_INLINE void fma_complex_double(double ar, double ai, double br, double bi, double cr, double ci,
                                           double* re, double* im) noexcept {
  const double rr = fma_rounded_product(ar, br);
  const double ii = fma_rounded_product(ai, bi);
  const double ir = fma_rounded_product(ai, br);
  const double ri = fma_rounded_product(ar, bi);
  *re = (rr - ii) + cr;
  *im = (ir + ri) + ci;
}

CRUX_SCALAR_INLINE int fma_s_body(const float* a, const float* b, const float* c, float* y) noexcept {
  const float r = fma_s_value(*a, *b, *c);
  *y = r;
  return fma_status(r != r);
}

CRUX_SCALAR_INLINE int fma_d_body(const double* a, const double* b, const double* c, double* y) noexcept {
  const double r = fma_d_value(*a, *b, *c);
  *y = r;
  return fma_status(r != r);
}

CRUX_SCALAR_INLINE int fma_c_body(const std::complex<float>* a, const std::complex<float>* b,
                                  const std::complex<float>* c, std::complex<float>* y) noexcept {
  const float* pa = parts(a);
  const float* pb = parts(b);
  const float* pc = parts(c);
  double re, im;
  fma_complex_double(pa[0], pa[1], pb[0], pb[1], pc[0], pc[1], &re, &im);
  float* py = parts(y);
  py[0] = static_cast<float>(re);
  py[1] = static_cast<float>(im);
  return fma_status((re != re) | (im != im));
}

CRUX_SCALAR_INLINE int fma_z_body(const std::complex<double>* a, const std::complex<double>* b,
                                  const std::complex<double>* c, std::complex<double>* y) noexcept {
  const double* pa = parts(a);
  const double* pb = parts(b);
  const double* pc = parts(c);
  double re, im;
  fma_complex_double(pa[0], pa[1], pb[0], pb[1], pc[0], pc[1], &re, &im);
  double* py = parts(y);
  py[0] = re;
  py[1] = im;
  return fma_status((re != re) | (im != im));
}

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar::impl
