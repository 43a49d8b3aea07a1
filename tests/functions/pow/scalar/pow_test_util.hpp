// Helpers of the power functors' tests: bit access, the MPFR reference and
// ulp distances.
#pragma once

#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace pow_test {

inline uint32_t fbits(float x) {
  uint32_t u;
  std::memcpy(&u, &x, 4);
  return u;
}
inline float ffrom(uint32_t u) {
  float x;
  std::memcpy(&x, &u, 4);
  return x;
}
inline uint64_t dbits(double x) {
  uint64_t u;
  std::memcpy(&u, &x, 8);
  return u;
}
inline double dfrom(uint64_t u) {
  double x;
  std::memcpy(&x, &u, 8);
  return x;
}

// a^b with 200 bits, rounded to double (a > 0).
inline double pow_ref(double a, double b, long double* err_scale = nullptr) {
  mpfr_t x, y, r;
  mpfr_inits2(200, x, y, r, (mpfr_ptr)0);
  mpfr_set_d(x, a, MPFR_RNDN);
  mpfr_set_d(y, b, MPFR_RNDN);
  mpfr_pow(r, x, y, MPFR_RNDN);
  const double v = mpfr_get_d(r, MPFR_RNDN);
  (void)err_scale;
  mpfr_clears(x, y, r, (mpfr_ptr)0);
  return v;
}

// |got - exact| in units of the last place of the format at the exact value
// (200-bit exact value; ulp of normal results; subnormals by the smallest).
inline double ulp_error(double a, double b, double got, int precision, int emin) {
  mpfr_t x, y, r, g;
  mpfr_inits2(200, x, y, r, g, (mpfr_ptr)0);
  mpfr_set_d(x, a, MPFR_RNDN);
  mpfr_set_d(y, b, MPFR_RNDN);
  mpfr_pow(r, x, y, MPFR_RNDN);
  mpfr_set_d(g, got, MPFR_RNDN);
  double result;
  if (mpfr_zero_p(r)) {
    result = got == 0 ? 0 : std::numeric_limits<double>::infinity();
  } else {
    long e = mpfr_get_exp(r);  // r = m 2^e, m in [0.5, 1)
    if (e - 1 < emin) e = emin + 1;
    mpfr_sub(g, g, r, MPFR_RNDN);
    mpfr_abs(g, g, MPFR_RNDN);
    mpfr_mul_2si(g, g, precision - e, MPFR_RNDN);
    result = mpfr_get_d(g, MPFR_RNDN);
  }
  mpfr_clears(x, y, r, g, (mpfr_ptr)0);
  return result;
}

}  // namespace pow_test
