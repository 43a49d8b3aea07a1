// Math builtins callable in kernels: fma, mad, sqrt, fabs, fmin, fmax,
// copysign and rint for float, double and half. On this runtime kernels run
// on the host, so each maps onto the host builtins.
#ifndef CRUX_SYCL_DETAIL_MATH_HPP
#define CRUX_SYCL_DETAIL_MATH_HPP

#include "host_builtins.hpp"
#include "types.hpp"

namespace sycl {

inline float fma(float a, float b, float c) { return __fma_impl(a, b, c); }
inline double fma(double a, double b, double c) { return __fma_impl(a, b, c); }
inline half fma(half a, half b, half c) { return __fma_impl(a, b, c); }

// mad may be computed in any way; this runtime rounds product and sum apart.
inline float mad(float a, float b, float c) { return a * b + c; }
inline double mad(double a, double b, double c) { return a * b + c; }
inline half mad(half a, half b, half c) { return a * b + c; }

inline float sqrt(float x) { return __sqrt_impl(x); }
inline double sqrt(double x) { return __sqrt_impl(x); }
// float's precision makes the rounding of the float root to half exact.
inline half sqrt(half x) { return half(__sqrt_impl(static_cast<float>(x))); }

inline float fabs(float x) { return __fabs_impl(x); }
inline double fabs(double x) { return __fabs_impl(x); }
inline half fabs(half x) {
  return bit_cast<half>(static_cast<std::uint16_t>(bit_cast<std::uint16_t>(x) & 0x7fffu));
}

inline float fmin(float a, float b) { return __fmin_impl(a, b); }
inline double fmin(double a, double b) { return __fmin_impl(a, b); }
inline half fmin(half a, half b) { return half(__fmin_impl(static_cast<float>(a), static_cast<float>(b))); }
inline float fmax(float a, float b) { return __fmax_impl(a, b); }
inline double fmax(double a, double b) { return __fmax_impl(a, b); }
inline half fmax(half a, half b) { return half(__fmax_impl(static_cast<float>(a), static_cast<float>(b))); }

inline float copysign(float a, float b) { return __builtin_copysignf(a, b); }
inline double copysign(double a, double b) { return __builtin_copysign(a, b); }
inline half copysign(half a, half b) {
  return bit_cast<half>(static_cast<std::uint16_t>((bit_cast<std::uint16_t>(a) & 0x7fffu) |
                                                   (bit_cast<std::uint16_t>(b) & 0x8000u)));
}

inline float rint(float x) { return __rint_impl(x); }
inline double rint(double x) { return __rint_impl(x); }
inline half rint(half x) { return half(__rint_impl(static_cast<float>(x))); }

}  // namespace sycl

#endif  // CRUX_SYCL_DETAIL_MATH_HPP
