// Helpers of the logarithm's scalar tests: bit access and MPFR references.
#pragma once

#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

namespace ln_test {

inline uint32_t bits32(float x) { uint32_t u; std::memcpy(&u, &x, 4); return u; }
inline uint64_t bits64(double x) { uint64_t u; std::memcpy(&u, &x, 8); return u; }
inline float f32(uint32_t u) { float x; std::memcpy(&x, &u, 4); return x; }
inline double f64(uint64_t u) { double x; std::memcpy(&x, &u, 8); return x; }

// Error of y against the exact value held in ref, in units in the last place
// of a format with p significand bits (and minimum exponent emin of its ulp).
inline double ulp_error(double y, const mpfr_t ref, int p, int emin) {
  if (mpfr_zero_p(ref)) return y == 0 ? 0.0 : 1e9;
  mpfr_t d;
  mpfr_init2(d, 256);
  mpfr_sub_d(d, ref, y, MPFR_RNDN);
  mpfr_abs(d, d, MPFR_RNDN);
  long e = mpfr_get_exp(ref);  // ref = m * 2^e, m in [0.5, 1)
  long ulp_exp = e - p;
  if (ulp_exp < emin) ulp_exp = emin;
  mpfr_mul_2si(d, d, -ulp_exp, MPFR_RNDN);
  double r = mpfr_get_d(d, MPFR_RNDN);
  mpfr_clear(d);
  return r;
}

// ln(x) with 256 bits into ref (x > 0).
inline void ln_exact(mpfr_t ref, double x) {
  mpfr_set_d(ref, x, MPFR_RNDN);
  mpfr_log(ref, ref, MPFR_RNDN);
}

// Correctly rounded logarithms.
inline float ln_cr_float(float x) {
  mpfr_t t;
  mpfr_init2(t, 24);
  mpfr_set_flt(t, x, MPFR_RNDN);
  mpfr_log(t, t, MPFR_RNDN);
  float r = mpfr_get_flt(t, MPFR_RNDN);
  mpfr_clear(t);
  return r;
}
inline double ln_cr_double(double x) {
  mpfr_t t;
  mpfr_init2(t, 53);
  mpfr_set_d(t, x, MPFR_RNDN);
  mpfr_log(t, t, MPFR_RNDN);
  double r = mpfr_get_d(t, MPFR_RNDN);
  mpfr_clear(t);
  return r;
}
// Nearest float / double to k * ln 2.
inline double k_ln2(long k, int p) {
  mpfr_t t;
  mpfr_init2(t, 256);
  mpfr_const_log2(t, MPFR_RNDN);
  mpfr_mul_si(t, t, k, MPFR_RNDN);
  mpfr_t u;
  mpfr_init2(u, p);
  mpfr_set(u, t, MPFR_RNDN);
  double r = mpfr_get_d(u, MPFR_RNDN);
  mpfr_clear(t);
  mpfr_clear(u);
  return r;
}

}  // namespace ln_test
