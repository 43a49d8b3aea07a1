// Complex cosine and sine of the core library (host only):
//
//   cos(x + iy) = cos x cosh y - i sin x sinh y
//   sin(x + iy) = sin x cosh y + i cos x sinh y
//
// cos x and sin x come from the vector-math library's double ha functors
// (within about 0.52 ulp); cosh y and sinh y are built here from its double ha
// exponential: below |y| = 1 by their Taylor series (odd and even, to y^19
// and y^18, no cancellation), up to 20 as (e^|y| -+ e^-|y|)/2, beyond as
// e^|y|/2, whose scale is split in two factors from |y| = 700 on so that the
// products with cos x and sin x overflow only when the result does. Complex
// float computes all of it in double and rounds each part once; complex
// double is within a few ulp (tools/accuracy has the figures).
// Special parts: a zero factor keeps the sign rules of the product with
// +-0 (cos(0 + iy) has the imaginary part -0 * sinh y even for infinite y);
// an infinite or NaN real part gives NaN parts with the domain status, an
// infinite result from finite parts the overflow status.
#pragma once

#include <cmath>
#include <complex>

#include "functions/cos/scalar/cos_bodies.hpp"
#include "functions/exp/scalar/exp_bodies.hpp"
#include "functions/sin/scalar/sin_bodies.hpp"

namespace crux::core::fn {
namespace {

namespace body = ::veld::crux::vm::detail::gpu::zanth::scalar::impl;

struct hyperbolic {
  double c, s;       // cosh |y| and sinh |y| (unscaled), or e^(|y|/2)/2 and e^(|y|/2) when split
  double scale;      // 1, or the second factor e^(|y|/2) of the split form
};

inline hyperbolic cosh_sinh(double ay) {
  if (ay < 1.0) {
    const double z = ay * ay;
    // sinh: y + y^3/3! + ... + y^19/19!; cosh: 1 + y^2/2! + ... + y^18/18!.
    double ps = 1.0 / 121645100408832000.0;  // 1/19!
    double pc = 1.0 / 6402373705728000.0;    // 1/18!
    const double inv_odd[9] = {1.0 / 355687428096000.0, 1.0 / 1307674368000.0, 1.0 / 6227020800.0, 1.0 / 39916800.0,
                               1.0 / 362880.0, 1.0 / 5040.0, 1.0 / 120.0, 1.0 / 6.0, 1.0};
    const double inv_even[9] = {1.0 / 20922789888000.0, 1.0 / 87178291200.0, 1.0 / 479001600.0, 1.0 / 3628800.0,
                                1.0 / 40320.0, 1.0 / 720.0, 1.0 / 24.0, 1.0 / 2.0, 1.0};
    for (int i = 0; i < 9; ++i) {
      ps = ps * z + inv_odd[i];
      pc = pc * z + inv_even[i];
    }
    return {pc, ps * ay, 1.0};
  }
  if (ay <= 20.0) {
    double e;
    body::exp_d_ha_gen_body(&ay, &e);
    const double r = 1.0 / e;
    return {0.5 * (e + r), 0.5 * (e - r), 1.0};
  }
  if (ay < 700.0) {
    double e;
    body::exp_d_ha_gen_body(&ay, &e);
    return {0.5 * e, 0.5 * e, 1.0};
  }
  const double half = 0.5 * ay;
  double e;
  body::exp_d_ha_gen_body(&half, &e);
  return {0.5 * e, 0.5 * e, e};
}

// a * h (with the split scale), and the sign of a zero a kept through an
// infinite h: 0 * inf counts as 0 here.
inline double scaled_product(double a, double h, double scale) {
  if (a == 0.0) return a * (h == h ? 1.0 : h);
  return (a * h) * scale;
}

// kSine: sin(x + iy); otherwise cos(x + iy). Parts in double; returns the status.
template <bool kSine>
inline int complex_sincos(double x, double y, double* re, double* im) {
  double cx, sx;
  int st = body::cos_d_ha_gen_body(&x, &cx) | body::sin_d_ha_gen_body(&x, &sx);
  const double ay = y < 0 ? -y : y;
  const double sy = y < 0 || (y == 0 && std::signbit(y)) ? -1.0 : 1.0;
  if (y != y) {
    *re = kSine && sx == 0 ? sx : y;
    *im = !kSine && sx == 0 ? -sx * 0.0 : y;
    return st;
  }
  const hyperbolic h = ay == __builtin_inf() ? hyperbolic{ay, ay, 1.0} : cosh_sinh(ay);
  if (kSine) {
    *re = scaled_product(sx, h.c, h.scale);
    *im = sy * scaled_product(cx, h.s, h.scale);
  } else {
    *re = scaled_product(cx, h.c, h.scale);
    *im = -sy * scaled_product(sx, h.s, h.scale);
  }
  return st;
}

template <bool kSine, class T>
inline int complex_sincos_routine(const std::complex<T>* in, std::complex<T>* out) {
  const double x = static_cast<double>(in->real()), y = static_cast<double>(in->imag());
  double re, im;
  int st = complex_sincos<kSine>(x, y, &re, &im);
  const T r = static_cast<T>(re), i = static_cast<T>(im);
  const bool finite_in = x - x == 0 && y - y == 0;
  if (finite_in && (r - r != 0 || i - i != 0)) st |= 0x4;  // finite argument, infinite part
  *out = std::complex<T>(r, i);
  return st;
}

// The routines of the classic functions, one per element type.
inline int complex_cos_c(const std::complex<float>* in, std::complex<float>* out) {
  return complex_sincos_routine<false>(in, out);
}
inline int complex_cos_z(const std::complex<double>* in, std::complex<double>* out) {
  return complex_sincos_routine<false>(in, out);
}
inline int complex_sin_c(const std::complex<float>* in, std::complex<float>* out) {
  return complex_sincos_routine<true>(in, out);
}
inline int complex_sin_z(const std::complex<double>* in, std::complex<double>* out) {
  return complex_sincos_routine<true>(in, out);
}

}  // namespace
}  // namespace crux::core::fn
