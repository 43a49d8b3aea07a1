// Complex power of the core library (host only): y = a^b = exp(b log a),
// with log a = ln|a| + i arg a on the principal branch (arg in (-pi, pi]).
//
// Every part is computed in long double (64-bit significand) and rounded
// once to the element type: w = b log a, |y| = e^Re(w), arg y = Im(w).
// Exact cases keep exact parts: a real positive base with a real exponent
// gives a real result (imaginary part +0), and a real base with a real
// integer exponent is computed as a real power (imaginary part +0).
// Statuses: 0x1 for a zero base with an exponent whose real part is not
// positive (b != 0), 0x4 when finite operands give an infinite part; NaN
// operands give NaN parts without a status.  b = 0 gives 1 for every a.
#pragma once

#include <cmath>
#include <complex>
#include <limits>

namespace crux::core::fn {
namespace {

inline int complex_pow_parts(long double ar, long double ai, long double br, long double bi, long double* yr,
                             long double* yi) {
  using std::isfinite;
  if (br == 0 && bi == 0) {
    *yr = 1;
    *yi = 0;
    return 0;
  }
  const bool finite = isfinite(ar) && isfinite(ai) && isfinite(br) && isfinite(bi);
  if (std::isnan(ar) || std::isnan(ai) || std::isnan(br) || std::isnan(bi)) {
    *yr = *yi = std::numeric_limits<long double>::quiet_NaN();
    return 0;
  }
  if (ar == 0 && ai == 0) {
    if (br > 0) {
      *yr = 0;
      *yi = 0;
      return 0;
    }
    if (bi == 0) {
      *yr = std::numeric_limits<long double>::infinity();
      *yi = 0;
    } else {
      *yr = *yi = std::numeric_limits<long double>::quiet_NaN();
    }
    return 0x1;
  }
  if (ai == 0 && bi == 0 && (ar > 0 || std::nearbyint(br) == br)) {
    *yr = std::pow(ar, br);
    *yi = 0;
    return (finite && std::isinf(*yr)) ? 0x4 : 0;
  }
  const long double lr = std::log(std::hypot(ar, ai));
  const long double th = std::atan2(ai, ar);
  const long double wr = br * lr - bi * th;
  const long double wi = br * th + bi * lr;
  const long double m = std::exp(wr);
  *yr = m * std::cos(wi);
  *yi = m * std::sin(wi);
  return 0;
}

template <class T>
inline int complex_pow_routine(const std::complex<T>* a, const std::complex<T>* b, std::complex<T>* y) {
  const T* pa = reinterpret_cast<const T*>(a);
  const T* pb = reinterpret_cast<const T*>(b);
  long double yr, yi;
  int status = complex_pow_parts(pa[0], pa[1], pb[0], pb[1], &yr, &yi);
  const T re = static_cast<T>(yr), im = static_cast<T>(yi);
  const bool finite_in = std::isfinite(pa[0]) && std::isfinite(pa[1]) && std::isfinite(pb[0]) && std::isfinite(pb[1]);
  if (finite_in && status == 0 && (std::isinf(re) || std::isinf(im))) status = 0x4;
  T* py = reinterpret_cast<T*>(y);
  py[0] = re;
  py[1] = im;
  return status;
}

inline int complex_pow_c(const std::complex<float>* a, const std::complex<float>* b, std::complex<float>* y) {
  return complex_pow_routine(a, b, y);
}
inline int complex_pow_z(const std::complex<double>* a, const std::complex<double>* b, std::complex<double>* y) {
  return complex_pow_routine(a, b, y);
}

}  // namespace
}  // namespace crux::core::fn
