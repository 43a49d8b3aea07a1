// Addition, y = a + b: the inline bodies of the fifteen functors.
//
// Real types: one IEEE addition, round to nearest even; overflow, inf - inf
// and NaN inputs give the IEEE results and no status.
// Half: both operands widened to float (exact), one float addition, one
// rounding to half (ties to even; |sum| >= 65520 becomes infinity).  A half
// sum has at most 25 significant bits, so the float sum is exact and the
// single rounding is the correctly rounded half sum.
// Complex: the real parts and the imaginary parts added separately.  At la
// and ha the sum reports overflow (0x4) when one of its parts is infinite
// while none of the four input parts is: two finite inputs overflowed.  NaN
// parts are neither finite nor infinite for this test.  The result is stored
// whatever the status.
// Measured: 0 ulp (every result is the correctly rounded sum).
#pragma once

#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar::impl {

template <class T>
CRUX_SCALAR_INLINE bool add_is_inf(T x) noexcept {
  return fabs(x) == static_cast<T>(__builtin_huge_val());
}

template <class T>
CRUX_SCALAR_INLINE int add_real(const T* a, const T* b, T* y) noexcept {
  *y = *a + *b;
  return 0;
}

CRUX_SCALAR_INLINE int add_half(const sycl::half* a, const sycl::half* b, sycl::half* y) noexcept {
  *y = sycl::half(static_cast<float>(*a) + static_cast<float>(*b));
  return 0;
}

// Parts added separately; with `report`, the overflow test above, branch-free.
template <bool report, class T>
CRUX_SCALAR_INLINE int add_complex(const std::complex<T>* a, const std::complex<T>* b, std::complex<T>* y) noexcept {
  const T* pa = parts(a);
  const T* pb = parts(b);
  const T re = pa[0] + pb[0];
  const T im = pa[1] + pb[1];
  T* py = parts(y);
  py[0] = re;
  py[1] = im;
  if constexpr (!report) {
    return 0;
  } else {
    const bool sum_infinite = add_is_inf(re) | add_is_inf(im);
    const bool input_infinite = add_is_inf(pa[0]) | add_is_inf(pa[1]) | add_is_inf(pb[0]) | add_is_inf(pb[1]);
    return (sum_infinite & !input_infinite) ? kStatusOverflow : 0;
  }
}

CRUX_SCALAR_INLINE int add_h_ep_gen_fp32cast_body(const sycl::half* a, const sycl::half* b, sycl::half* y) { return add_half(a, b, y); }
CRUX_SCALAR_INLINE int add_h_la_gen_fp32cast_body(const sycl::half* a, const sycl::half* b, sycl::half* y) { return add_half(a, b, y); }
CRUX_SCALAR_INLINE int add_h_ha_gen_fp32cast_body(const sycl::half* a, const sycl::half* b, sycl::half* y) { return add_half(a, b, y); }
CRUX_SCALAR_INLINE int add_s_ep_gen_body(const float* a, const float* b, float* y) { return add_real(a, b, y); }
CRUX_SCALAR_INLINE int add_s_la_gen_body(const float* a, const float* b, float* y) { return add_real(a, b, y); }
CRUX_SCALAR_INLINE int add_s_ha_gen_body(const float* a, const float* b, float* y) { return add_real(a, b, y); }
CRUX_SCALAR_INLINE int add_d_ep_gen_body(const double* a, const double* b, double* y) { return add_real(a, b, y); }
CRUX_SCALAR_INLINE int add_d_la_gen_body(const double* a, const double* b, double* y) { return add_real(a, b, y); }
CRUX_SCALAR_INLINE int add_d_ha_gen_body(const double* a, const double* b, double* y) { return add_real(a, b, y); }
CRUX_SCALAR_INLINE int add_c_ep_gen_body(const std::complex<float>* a, const std::complex<float>* b, std::complex<float>* y) {
  return add_complex<false>(a, b, y);
}
CRUX_SCALAR_INLINE int add_c_la_gen_body(const std::complex<float>* a, const std::complex<float>* b, std::complex<float>* y) {
  return add_complex<true>(a, b, y);
}
CRUX_SCALAR_INLINE int add_c_ha_gen_body(const std::complex<float>* a, const std::complex<float>* b, std::complex<float>* y) {
  return add_complex<true>(a, b, y);
}
CRUX_SCALAR_INLINE int add_z_ep_gen_body(const std::complex<double>* a, const std::complex<double>* b, std::complex<double>* y) {
  return add_complex<false>(a, b, y);
}
CRUX_SCALAR_INLINE int add_z_la_gen_body(const std::complex<double>* a, const std::complex<double>* b, std::complex<double>* y) {
  return add_complex<true>(a, b, y);
}
CRUX_SCALAR_INLINE int add_z_ha_gen_body(const std::complex<double>* a, const std::complex<double>* b, std::complex<double>* y) {
  return add_complex<true>(a, b, y);
}

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar::impl
