// Sweep helper for the complex exponential functors: error of each result
// against MPFR, in ulps of the larger of |Re e^a| and |Im e^a| (a normwise
// measure: a component near a zero of cos or sin is judged against the
// magnitude of the whole result).
#pragma once

#include <complex>
#include <cstdio>
#include <random>

#include "exp_reference.hpp"

namespace exp_test {

template <class T>
struct ComplexSweepResult {
  double worst = 0.0;
  T worst_x = 0, worst_v = 0;
};

// Draws (x, v) with x uniform in [xlo, xhi] and |v| log-uniform up to 2^vexp.
template <class T, class Fn>
ComplexSweepResult<T> complex_sweep(Fn fn, int count, T xlo, T xhi, int vexp, unsigned seed) {
  constexpr int prec = std::numeric_limits<T>::digits;
  constexpr int emin = std::numeric_limits<T>::min_exponent - 1;
  constexpr int emax = std::numeric_limits<T>::max_exponent - 1;
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<T> xd(xlo, xhi);
  std::uniform_real_distribution<double> md(1.0, 2.0);
  Ulp ulp(prec, emin, emax);
  mpfr_t ex, c, s, m, arg;
  mpfr_inits2(256, ex, c, s, m, arg, static_cast<mpfr_ptr>(nullptr));
  ComplexSweepResult<T> res;
  for (int i = 0; i < count; ++i) {
    const T x = xd(rng);
    T v = static_cast<T>(std::ldexp(md(rng), static_cast<int>(rng() % (vexp + 30)) - 30));
    if (rng() & 1) v = -v;
    const std::complex<T> a(x, v);
    std::complex<T> y;
    fn(&a, &y);
    mpfr_set_d(arg, static_cast<double>(x), MPFR_RNDN);
    mpfr_exp(ex, arg, MPFR_RNDN);
    mpfr_set_d(arg, static_cast<double>(v), MPFR_RNDN);
    mpfr_sin_cos(s, c, arg, MPFR_RNDN);
    mpfr_mul(c, c, ex, MPFR_RNDN);
    mpfr_mul(s, s, ex, MPFR_RNDN);
    // Ulp of the larger component.
    if (mpfr_cmpabs(c, s) >= 0) mpfr_abs(m, c, MPFR_RNDN); else mpfr_abs(m, s, MPFR_RNDN);
    double err = 0;
    for (int k = 0; k < 2; ++k) {
      const mpfr_ptr comp = k == 0 ? c : s;
      const double got = static_cast<double>(k == 0 ? y.real() : y.imag());
      mpfr_set(ulp.ref(), comp, MPFR_RNDN);
      // Measure in ulps of m: shift the component's error by the exponent gap.
      double e = ulp.error(got);
      const long ecomp = mpfr_zero_p(comp) ? emin : std::max<long>(mpfr_get_exp(comp) - 1, emin);
      const long em = std::max<long>(mpfr_get_exp(m) - 1, emin);
      e = std::ldexp(e, static_cast<int>(std::min<long>(ecomp, emax) - std::min<long>(em, emax)));
      err = std::max(err, e);
    }
    if (err > res.worst) res.worst = err, res.worst_x = x, res.worst_v = v;
  }
  mpfr_clears(ex, c, s, m, arg, static_cast<mpfr_ptr>(nullptr));
  return res;
}

}  // namespace exp_test
