// Correctly rounded reference values for the exponential tests (MPFR) and the
// error of a result in units in the last place of its format.
#pragma once

#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace exp_test {

template <class To, class From>
inline To bitcast(From v) {
  static_assert(sizeof(To) == sizeof(From));
  To t;
  std::memcpy(&t, &v, sizeof t);
  return t;
}
inline uint32_t bits(float x) { return bitcast<uint32_t>(x); }
inline uint64_t bits(double x) { return bitcast<uint64_t>(x); }
inline float f32(uint32_t u) { return bitcast<float>(u); }
inline double f64(uint64_t u) { return bitcast<double>(u); }

// Error of `got` against the exact value `ref` (held in MPFR at high
// precision), in ulps of a format with `prec` significant bits and minimum
// normal exponent `emin` (value 2^emin). An infinite `got` counts as the
// largest finite value plus one ulp (so overflow within rounding is 0.5 ulp).
class Ulp {
 public:
  Ulp(int prec, int emin, int emax) : prec_(prec), emin_(emin), emax_(emax) {
    mpfr_inits2(256, ref_, tmp_, static_cast<mpfr_ptr>(nullptr));
  }
  ~Ulp() { mpfr_clears(ref_, tmp_, static_cast<mpfr_ptr>(nullptr)); }
  Ulp(const Ulp&) = delete;
  Ulp& operator=(const Ulp&) = delete;

  mpfr_ptr ref() { return ref_; }

  // ref_ must hold the exact value.
  double error(double got) {
    if (std::isnan(got)) return mpfr_nan_p(ref_) ? 0.0 : std::numeric_limits<double>::infinity();
    // The ulp of ref in the target format.
    long e = mpfr_zero_p(ref_) ? emin_ : mpfr_get_exp(ref_) - 1;  // ref = m*2^e, 1<=m<2
    if (e < emin_) e = emin_;
    if (e > emax_) e = emax_;
    const long ulp_exp = e - (prec_ - 1);
    if (std::isinf(got)) {
      // Distance from ref to the overflow threshold max + ulp.
      mpfr_set_ui_2exp(tmp_, 1, emax_ + 1, MPFR_RNDN);
      if (got < 0) mpfr_neg(tmp_, tmp_, MPFR_RNDN);
      // Beyond the threshold an infinity is the right answer.
      if ((got > 0 && mpfr_cmp(ref_, tmp_) >= 0) || (got < 0 && mpfr_cmp(ref_, tmp_) <= 0)) return 0.0;
    } else {
      mpfr_set_d(tmp_, got, MPFR_RNDN);
    }
    mpfr_sub(tmp_, tmp_, ref_, MPFR_RNDN);
    mpfr_abs(tmp_, tmp_, MPFR_RNDN);
    mpfr_mul_2si(tmp_, tmp_, -ulp_exp, MPFR_RNDN);
    return mpfr_get_d(tmp_, MPFR_RNDN);
  }

 private:
  int prec_, emin_, emax_;
  mpfr_t ref_, tmp_;
};

}  // namespace exp_test
