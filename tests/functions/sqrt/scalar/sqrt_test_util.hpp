// Helpers of the square root's scalar tests: bit access, value comparison and
// MPFR references.
#pragma once

#include <mpfr.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>

namespace sqrt_test {

inline uint32_t bits32(float x) { uint32_t u; std::memcpy(&u, &x, 4); return u; }
inline uint64_t bits64(double x) { uint64_t u; std::memcpy(&u, &x, 8); return u; }
inline float f32(uint32_t u) { float x; std::memcpy(&x, &u, 4); return x; }
inline double f64(uint64_t u) { double x; std::memcpy(&x, &u, 8); return x; }

// Same value: both NaN, or the same bits (so zeros carry their sign).
inline bool same(float a, float b) { return (std::isnan(a) && std::isnan(b)) || bits32(a) == bits32(b); }
inline bool same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || bits64(a) == bits64(b); }

// Error of y against the exact value held in ref, in ulps of a format with p
// significand bits whose smallest ulp is 2^emin.
inline double ulp_error(double y, const mpfr_t ref, int p, int emin) {
  if (mpfr_zero_p(ref)) return y == 0 ? 0.0 : 1e9;
  mpfr_t d;
  mpfr_init2(d, 256);
  mpfr_sub_d(d, ref, y, MPFR_RNDN);
  mpfr_abs(d, d, MPFR_RNDN);
  long ulp_exp = mpfr_get_exp(ref) - p;
  if (ulp_exp < emin) ulp_exp = emin;
  mpfr_mul_2si(d, d, -ulp_exp, MPFR_RNDN);
  const double r = mpfr_get_d(d, MPFR_RNDN);
  mpfr_clear(d);
  return r;
}

// The principal square root of x + iy (finite) at 256 bits:
// t = sqrt((|x| + |z|) / 2), u = |y| / (2t); re, im as the functors order them.
inline void complex_sqrt_exact(mpfr_t re, mpfr_t im, double x, double y) {
  mpfr_t ax, ay, m, t, u;
  mpfr_inits2(256, ax, ay, m, t, u, (mpfr_ptr)0);
  mpfr_set_d(ax, std::fabs(x), MPFR_RNDN);
  mpfr_set_d(ay, std::fabs(y), MPFR_RNDN);
  mpfr_hypot(m, ax, ay, MPFR_RNDN);
  mpfr_add(t, m, ax, MPFR_RNDN);
  mpfr_div_2ui(t, t, 1, MPFR_RNDN);
  mpfr_sqrt(t, t, MPFR_RNDN);
  if (mpfr_zero_p(t)) {
    mpfr_set_zero(u, 1);
  } else {
    mpfr_div(u, ay, t, MPFR_RNDN);
    mpfr_div_2ui(u, u, 1, MPFR_RNDN);
  }
  if (!std::signbit(x)) {
    mpfr_set(re, t, MPFR_RNDN);
    mpfr_set(im, u, MPFR_RNDN);
  } else {
    mpfr_set(re, u, MPFR_RNDN);
    mpfr_set(im, t, MPFR_RNDN);
  }
  if (std::signbit(y)) mpfr_neg(im, im, MPFR_RNDN);
  mpfr_clears(ax, ay, m, t, u, (mpfr_ptr)0);
}

}  // namespace sqrt_test
