// Helpers of the scalar tests against MPFR: bit access and the error of a
// result against an exact reference in units in the last place.
#pragma once

#include <mpfr.h>

#include <cstdint>
#include <cstring>

namespace vm_test {

inline std::uint32_t bits32(float x) { std::uint32_t u; std::memcpy(&u, &x, 4); return u; }
inline std::uint64_t bits64(double x) { std::uint64_t u; std::memcpy(&u, &x, 8); return u; }
inline float f32(std::uint32_t u) { float x; std::memcpy(&x, &u, 4); return x; }
inline double f64(std::uint64_t u) { double x; std::memcpy(&x, &u, 8); return x; }

// Error of y against the exact value held in ref, in ulps of a format with p
// significand bits whose smallest ulp is 2^emin.
inline double ulp_error(double y, const mpfr_t ref, int p, int emin) {
  if (mpfr_zero_p(ref)) return y == 0 ? 0.0 : 1e9;
  mpfr_t d;
  mpfr_init2(d, 256);
  mpfr_sub_d(d, ref, y, MPFR_RNDN);
  mpfr_abs(d, d, MPFR_RNDN);
  long ulp_exp = mpfr_get_exp(ref) - p;  // ref = m * 2^e, m in [0.5, 1)
  if (ulp_exp < emin) ulp_exp = emin;
  mpfr_mul_2si(d, d, -ulp_exp, MPFR_RNDN);
  const double r = mpfr_get_d(d, MPFR_RNDN);
  mpfr_clear(d);
  return r;
}

} // namespace vm_test
