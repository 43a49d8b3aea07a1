// Helpers of the sine and cosine scalar tests: functor tables, bit access and
// an MPFR reference.
#pragma once

#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "functions/cos/scalar/cos_scalar.hpp"
#include "functions/sin/scalar/sin_scalar.hpp"

namespace trig_test {

namespace scalar = veld::crux::vm::detail::gpu::zanth::scalar;

template <class T>
using Functor = int (*)(const T*, T*);

template <class T>
struct Named {
  const char* name;
  Functor<T> f;
};

inline uint32_t bits(float x) { uint32_t u; std::memcpy(&u, &x, 4); return u; }
inline uint64_t bits(double x) { uint64_t u; std::memcpy(&u, &x, 8); return u; }
inline float f32(uint32_t u) { float x; std::memcpy(&x, &u, 4); return x; }
inline double f64(uint64_t u) { double x; std::memcpy(&x, &u, 8); return x; }

// sin or cos of x correctly rounded to double (MPFR at 256 bits, one rounding).
inline double reference(bool sine, double x) {
  mpfr_t v;
  mpfr_init2(v, 256);
  mpfr_set_d(v, x, MPFR_RNDN);
  if (sine) mpfr_sin(v, v, MPFR_RNDN); else mpfr_cos(v, v, MPFR_RNDN);
  const double r = mpfr_get_d(v, MPFR_RNDN);
  mpfr_clear(v);
  return r;
}

// The error of y against the exact value of sin or cos x, in units in the
// last place of the type with `mant` fraction bits and `emin` the exponent
// of its smallest normal number.
inline double ulp_error(bool sine, double x, double y, int mant, int emin) {
  mpfr_t v, d;
  mpfr_init2(v, 256);
  mpfr_init2(d, 256);
  mpfr_set_d(v, x, MPFR_RNDN);
  if (sine) mpfr_sin(v, v, MPFR_RNDN); else mpfr_cos(v, v, MPFR_RNDN);
  mpfr_set_d(d, y, MPFR_RNDN);
  mpfr_sub(d, d, v, MPFR_RNDN);
  mpfr_abs(d, d, MPFR_RNDN);
  long e = 0;
  if (mpfr_zero_p(v)) e = emin;
  else { mpfr_get_d_2exp(&e, v, MPFR_RNDN); e -= 1; if (e < emin) e = emin; }
  mpfr_mul_2si(d, d, mant - e, MPFR_RNDN);
  const double r = mpfr_get_d(d, MPFR_RNDN);
  mpfr_clear(v);
  mpfr_clear(d);
  return r;
}

}  // namespace trig_test
