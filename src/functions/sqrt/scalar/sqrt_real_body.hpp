// Square root of one half, float or double (levels ep, la, ha: one computation).
//
// Float and double: one correctly rounded square root (the compiler's builtin,
// the hardware instruction on the host, the OpenCL sqrt on the device).
// Half: the half is widened exactly to float, its float square root is taken
// and narrowed to half with round to nearest, ties to even. The float root of
// a half is exact enough that this double rounding gives the correctly rounded
// half root for every half input.
//
// Status: 0x1 (domain error) for every input whose sign bit is set except -0,
// that is for negative numbers, -inf and NaNs with the sign bit set; the test
// is one unsigned comparison with the bit pattern of -0 (on the float widening
// for half), turned into 0 or 1 as (1 << (bits > -0 bits)) >> 1. The result of
// such an input is the NaN the square root gives. Nothing else is reported.
//
// The common path is the whole method: straight-line code without tables,
// loops or branches.  Measured by tools/accuracy: correctly rounded (at most
// 0.5 ulp) on every half and every float and on 6.3 M doubles.
//
// Inline bodies: impl::<variant>_body, which the kernel loops inline; the
// exported functors (sqrt_h.cpp, sqrt_s.cpp, sqrt_d.cpp) call them.
#pragma once

#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace sqrt_real_method {
namespace {

using impl::bits;

constexpr uint32_t kMinusZero32 = 0x80000000u;
constexpr uint64_t kMinusZero64 = 0x8000000000000000ull;

// Float to half, round to nearest even, for the exponent fields a half square
// root can produce: zeros, normal half results (field 114 to 142, 2^-13 and
// up), infinity and NaN. A NaN becomes the quiet NaN 0x7E00 with the float's
// sign (its payload is dropped).
CRUX_SCALAR_INLINE uint16_t narrow_root_to_half(float r) {
  const uint32_t b = bits(r);
  const uint32_t sign = (b >> 16) & 0x8000u;
  const uint32_t mag = b & 0x7FFFFFFFu;
  const uint32_t field = mag >> 23;
  // Re-bias the exponent (127 to 15) and keep the top ten mantissa bits; the
  // thirteen dropped bits round up above one half, and at one half when the
  // kept mantissa is odd. A carry steps into the exponent field.
  const uint32_t rebased = mag - (112u << 23);
  const uint32_t kept = rebased >> 13;
  const uint32_t dropped = rebased & 0x1FFFu;
  const uint32_t up = (dropped > 0x1000u) | ((dropped == 0x1000u) & ((kept & 1u) != 0u));
  const uint32_t normal = kept + up;
  uint32_t h = field > 142u ? 0x7C00u : normal;     // infinity (and 65536 or more)
  h = mag > 0x7F800000u ? 0x7E00u : h;               // NaN
  h = field == 0u ? 0u : h;                          // zeros
  return static_cast<uint16_t>(sign | h);
}

CRUX_SCALAR_INLINE int sqrt_s(const float* a, float* y) {
  const float x = *a;
  const float r = impl::sqrt(x);
  const int status = (1 << static_cast<int>(bits(x) > kMinusZero32)) >> 1;
  *y = r;
  return status;
}

CRUX_SCALAR_INLINE int sqrt_d(const double* a, double* y) {
  const double x = *a;
  const double r = impl::sqrt(x);
  const int status = (1 << static_cast<int>(bits(x) > kMinusZero64)) >> 1;
  *y = r;
  return status;
}

CRUX_SCALAR_INLINE int sqrt_h(const sycl::half* a, sycl::half* y) {
  const float f = static_cast<float>(*a);  // exact, NaN payloads included
  const float r = impl::sqrt(f);
  const int status = (1 << static_cast<int>(bits(f) > kMinusZero32)) >> 1;
  *y = impl::f16_from_bits(narrow_root_to_half(r));
  return status;
}

CRUX_SCALAR_INLINE int sqrt_h_ep_gen_fp32cast_body(const sycl::half* a, sycl::half* y) { return sqrt_h(a, y); }
CRUX_SCALAR_INLINE int sqrt_h_la_gen_fp32cast_body(const sycl::half* a, sycl::half* y) { return sqrt_h(a, y); }
CRUX_SCALAR_INLINE int sqrt_h_ha_gen_fp32cast_body(const sycl::half* a, sycl::half* y) { return sqrt_h(a, y); }
CRUX_SCALAR_INLINE int sqrt_s_ep_gen_body(const float* a, float* y) { return sqrt_s(a, y); }
CRUX_SCALAR_INLINE int sqrt_s_la_gen_body(const float* a, float* y) { return sqrt_s(a, y); }
CRUX_SCALAR_INLINE int sqrt_s_ha_gen_body(const float* a, float* y) { return sqrt_s(a, y); }
CRUX_SCALAR_INLINE int sqrt_d_ep_gen_body(const double* a, double* y) { return sqrt_d(a, y); }
CRUX_SCALAR_INLINE int sqrt_d_la_gen_body(const double* a, double* y) { return sqrt_d(a, y); }
CRUX_SCALAR_INLINE int sqrt_d_ha_gen_body(const double* a, double* y) { return sqrt_d(a, y); }

}  // namespace
}  // namespace sqrt_real_method

namespace impl {
using sqrt_real_method::sqrt_h_ep_gen_fp32cast_body;
using sqrt_real_method::sqrt_h_la_gen_fp32cast_body;
using sqrt_real_method::sqrt_h_ha_gen_fp32cast_body;
using sqrt_real_method::sqrt_s_ep_gen_body;
using sqrt_real_method::sqrt_s_la_gen_body;
using sqrt_real_method::sqrt_s_ha_gen_body;
using sqrt_real_method::sqrt_d_ep_gen_body;
using sqrt_real_method::sqrt_d_la_gen_body;
using sqrt_real_method::sqrt_d_ha_gen_body;
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
