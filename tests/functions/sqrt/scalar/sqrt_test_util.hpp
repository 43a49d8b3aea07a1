// Helpers of the square root's scalar tests: bit access, value comparison and
// MPFR references.
#pragma once

#include <mpfr.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>

#include "common/mpfr_ulp.hpp"

namespace sqrt_test {

using vm_test::bits32;
using vm_test::bits64;
using vm_test::f32;
using vm_test::f64;
using vm_test::ulp_error;

// Same value: both NaN, or the same bits (so zeros carry their sign).
inline bool same(float a, float b) { return (std::isnan(a) && std::isnan(b)) || bits32(a) == bits32(b); }
inline bool same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || bits64(a) == bits64(b); }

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
