// Subtraction, y = a - b: the inline bodies of the fifteen functors.
//
// Real types: one IEEE subtraction, round to nearest even; overflow,
// inf - inf and NaN inputs give the IEEE results and no status.
// Half: both operands widened to float (exact), one float subtraction, one
// rounding to half (ties to even; |difference| >= 65520 becomes infinity).
// Below 2^-13 the difference of two halves is a multiple of 2^-24 with at
// most 11 significant bits, so the float difference is exact there; above it
// float carries enough bits that rounding to float and then to half is the
// single correctly rounded half difference.  The device's native half
// subtraction gives the same bits.
// Complex: the real parts and the imaginary parts subtracted separately.  At
// la and ha the difference reports overflow (0x4) when one of its parts is
// infinite while none of the four input parts is: two finite inputs
// overflowed.  The four input parts are tested together, so an infinite a.re
// also silences an overflow of the imaginary part.  NaN parts are neither
// finite nor infinite for this test.  The result is stored whatever the
// status.
// Measured: 0 ulp (every result is the correctly rounded difference).
#pragma once

#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar::impl {

template <class T>
CRUX_SCALAR_INLINE bool sub_is_inf(T x) noexcept {
  return fabs(x) == static_cast<T>(__builtin_huge_val());
}

template <class T>
CRUX_SCALAR_INLINE int sub_real(const T* a, const T* b, T* y) noexcept {
  *y = *a - *b;
  return 0;
}

CRUX_SCALAR_INLINE int sub_half(const sycl::half* a, const sycl::half* b, sycl::half* y) noexcept {
  *y = sycl::half(static_cast<float>(*a) - static_cast<float>(*b));
  return 0;
}

// Parts subtracted separately; with `report`, the overflow test above,
// branch-free.
template <bool report, class T>
CRUX_SCALAR_INLINE int sub_complex(const std::complex<T>* a, const std::complex<T>* b, std::complex<T>* y) noexcept {
  const T* pa = parts(a);
  const T* pb = parts(b);
  const T re = pa[0] - pb[0];
  const T im = pa[1] - pb[1];
  if constexpr (!report) {
    T* py = parts(y);
    py[0] = re;
    py[1] = im;
    return 0;
  } else {
    const bool diff_infinite = sub_is_inf(re) | sub_is_inf(im);
    const bool input_infinite = sub_is_inf(pa[0]) | sub_is_inf(pa[1]) | sub_is_inf(pb[0]) | sub_is_inf(pb[1]);
    T* py = parts(y);
    py[0] = re;
    py[1] = im;
    return (diff_infinite & !input_infinite) ? kStatusOverflow : 0;
  }
}

CRUX_SCALAR_INLINE int sub_h_ep_gen_fp32cast_body(const sycl::half* a, const sycl::half* b, sycl::half* y) { return sub_half(a, b, y); }
CRUX_SCALAR_INLINE int sub_h_la_gen_fp32cast_body(const sycl::half* a, const sycl::half* b, sycl::half* y) { return sub_half(a, b, y); }
CRUX_SCALAR_INLINE int sub_h_ha_gen_fp32cast_body(const sycl::half* a, const sycl::half* b, sycl::half* y) { return sub_half(a, b, y); }
CRUX_SCALAR_INLINE int sub_s_ep_gen_body(const float* a, const float* b, float* y) { return sub_real(a, b, y); }
CRUX_SCALAR_INLINE int sub_s_la_gen_body(const float* a, const float* b, float* y) { return sub_real(a, b, y); }
CRUX_SCALAR_INLINE int sub_s_ha_gen_body(const float* a, const float* b, float* y) { return sub_real(a, b, y); }
CRUX_SCALAR_INLINE int sub_d_ep_gen_body(const double* a, const double* b, double* y) { return sub_real(a, b, y); }
CRUX_SCALAR_INLINE int sub_d_la_gen_body(const double* a, const double* b, double* y) { return sub_real(a, b, y); }
CRUX_SCALAR_INLINE int sub_d_ha_gen_body(const double* a, const double* b, double* y) { return sub_real(a, b, y); }
CRUX_SCALAR_INLINE int sub_c_ep_gen_body(const std::complex<float>* a, const std::complex<float>* b, std::complex<float>* y) {
  return sub_complex<false>(a, b, y);
}
CRUX_SCALAR_INLINE int sub_c_la_gen_body(const std::complex<float>* a, const std::complex<float>* b, std::complex<float>* y) {
  return sub_complex<true>(a, b, y);
}
CRUX_SCALAR_INLINE int sub_c_ha_gen_body(const std::complex<float>* a, const std::complex<float>* b, std::complex<float>* y) {
  return sub_complex<true>(a, b, y);
}
CRUX_SCALAR_INLINE int sub_z_ep_gen_body(const std::complex<double>* a, const std::complex<double>* b, std::complex<double>* y) {
  return sub_complex<false>(a, b, y);
}
CRUX_SCALAR_INLINE int sub_z_la_gen_body(const std::complex<double>* a, const std::complex<double>* b, std::complex<double>* y) {
  return sub_complex<true>(a, b, y);
}
CRUX_SCALAR_INLINE int sub_z_ha_gen_body(const std::complex<double>* a, const std::complex<double>* b, std::complex<double>* y) {
  return sub_complex<true>(a, b, y);
}

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar::impl
