// Multiplication, y = a * b, of half, float and double: the inline bodies.
//
// Float and double: y = fma(a, b, +0), one rounding of the exact product; an
// exact zero product is +0 whatever the signs ((-0) * 3 gives +0), a
// non-zero product that underflows keeps its sign.  Half: both operands
// widened to float (exact), the float fma with the addend +0 (exact: a
// product of two halves has at most 22 significant bits and lies between
// 2^-48 and 2^32), one rounding to half (ties to even; |p| >= 65520 gives
// infinity).  Every accuracy is this one method; no status is ever reported.
#pragma once

#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace mul_real_method {
namespace {

using impl::fma;
using impl::fmaf;

CRUX_SCALAR_INLINE int mul_s(const float* a, const float* b, float* y) noexcept {
  *y = fmaf(*a, *b, 0.0f);
  return 0;
}
CRUX_SCALAR_INLINE int mul_d(const double* a, const double* b, double* y) noexcept {
  *y = fma(*a, *b, 0.0);
  return 0;
}
CRUX_SCALAR_INLINE int mul_h(const sycl::half* a, const sycl::half* b, sycl::half* y) noexcept {
  *y = sycl::half(fmaf(static_cast<float>(*a), static_cast<float>(*b), 0.0f));
  return 0;
}

#define CRUX_MUL_REAL_BODY(name, T, method) \
  CRUX_SCALAR_INLINE int name##_body(const T* a, const T* b, T* y) noexcept { return method(a, b, y); }
CRUX_MUL_REAL_BODY(mul_h_ep_gen_fp32cast, sycl::half, mul_h)
CRUX_MUL_REAL_BODY(mul_h_la_gen_fp32cast, sycl::half, mul_h)
CRUX_MUL_REAL_BODY(mul_h_ha_gen_fp32cast, sycl::half, mul_h)
CRUX_MUL_REAL_BODY(mul_s_ep_gen, float, mul_s)
CRUX_MUL_REAL_BODY(mul_s_la_gen, float, mul_s)
CRUX_MUL_REAL_BODY(mul_s_ha_gen, float, mul_s)
CRUX_MUL_REAL_BODY(mul_d_ep_gen, double, mul_d)
CRUX_MUL_REAL_BODY(mul_d_la_gen, double, mul_d)
CRUX_MUL_REAL_BODY(mul_d_ha_gen, double, mul_d)
#undef CRUX_MUL_REAL_BODY

}  // namespace
}  // namespace mul_real_method

namespace impl {
using mul_real_method::mul_h_ep_gen_fp32cast_body;
using mul_real_method::mul_h_la_gen_fp32cast_body;
using mul_real_method::mul_h_ha_gen_fp32cast_body;
using mul_real_method::mul_s_ep_gen_body;
using mul_real_method::mul_s_la_gen_body;
using mul_real_method::mul_s_ha_gen_body;
using mul_real_method::mul_d_ep_gen_body;
using mul_real_method::mul_d_la_gen_body;
using mul_real_method::mul_d_ha_gen_body;
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
