// Host math builtins of the runtime, each one correctly rounded operation.
//
// Freestanding like half_type.hpp: host copies of device functions include
// it without pulling in the standard library. Every function is inline and
// maps to one compiler builtin (one instruction, or the C library's correctly
// rounded routine), except the half fused multiply-add below.
#ifndef CRUX_SYCL_DETAIL_HOST_BUILTINS_HPP
#define CRUX_SYCL_DETAIL_HOST_BUILTINS_HPP

#include "half_type.hpp"

namespace sycl {

inline float __fma_impl(float a, float b, float c) { return __builtin_fmaf(a, b, c); }
inline double __fma_impl(double a, double b, double c) { return __builtin_fma(a, b, c); }

// a*b + c rounded once to half. The product of two halves (22 significant
// bits) is exact in double. The double sum is exact too whenever the addend
// can move the result: when it is not, the product is so far below the last
// place of c that the correctly rounded result is c itself, which the
// double sum rounded to half also gives. So one double sum and one
// conversion, with no branch, round correctly.
inline half __fma_impl(half a, half b, half c) {
  return half(static_cast<double>(static_cast<float>(a)) * static_cast<double>(static_cast<float>(b)) +
              static_cast<double>(static_cast<float>(c)));
}

inline float __sqrt_impl(float x) { return __builtin_sqrtf(x); }
inline double __sqrt_impl(double x) { return __builtin_sqrt(x); }
inline float __fabs_impl(float x) { return __builtin_fabsf(x); }
inline double __fabs_impl(double x) { return __builtin_fabs(x); }
inline float __fmin_impl(float a, float b) { return __builtin_fminf(a, b); }
inline double __fmin_impl(double a, double b) { return __builtin_fmin(a, b); }
inline float __fmax_impl(float a, float b) { return __builtin_fmaxf(a, b); }
inline double __fmax_impl(double a, double b) { return __builtin_fmax(a, b); }
inline float __ceil_impl(float x) { return __builtin_ceilf(x); }
inline double __ceil_impl(double x) { return __builtin_ceil(x); }
inline float __floor_impl(float x) { return __builtin_floorf(x); }
inline double __floor_impl(double x) { return __builtin_floor(x); }
inline float __rint_impl(float x) { return __builtin_rintf(x); }
inline double __rint_impl(double x) { return __builtin_rint(x); }
inline float __trunc_impl(float x) { return __builtin_truncf(x); }
inline double __trunc_impl(double x) { return __builtin_trunc(x); }

}  // namespace sycl

#endif  // CRUX_SYCL_DETAIL_HOST_BUILTINS_HPP
