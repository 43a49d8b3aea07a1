// Helpers of the logarithm's scalar tests: bit access and MPFR references.
#pragma once

#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "common/mpfr_ulp.hpp"

namespace ln_test {

using vm_test::bits32;
using vm_test::bits64;
using vm_test::f32;
using vm_test::f64;
using vm_test::ulp_error;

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
