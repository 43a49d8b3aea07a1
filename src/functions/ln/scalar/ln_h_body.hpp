// Natural logarithm of one half (levels ep, la, ha: one computation).
//
// The half is widened to float (exact; subnormals become normal floats) and
// split as 2^e * m with m in [0.75, 1.5) by rounding the exponent up when the
// significand is at least 1.5. A degree-5 polynomial in r = m - 1, evaluated
// with float fused multiply-adds and with e as its constant term, gives
// log2(x); one multiplication by ln 2 and one rounding to half give ln(x).
//
// Special inputs need no branch: +inf, NaNs and every negative value
// (zeros included) take fma(x, +inf, +inf) in half, which is +inf, NaN or NaN;
// both zeros then give -inf. No status is ever reported.
//
// Measured maximum error (tools/accuracy against MPFR,
// docs/measurements/accuracy.txt): 0.59 ulp at every level: every half.
//
// Inline bodies: impl::<variant>_body, which the kernel loops inline; the
// exported functors (ln_h.cpp) call them.  Everything here has internal
// linkage, so each including translation unit (each functor source, and
// so each device image) holds its own copy of the tables.
#pragma once

#include "internal/numeric.hpp"
#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace ln_h_method {
namespace {

using impl::bits;
using impl::f16_from_bits;
using impl::f32_from_bits;
using impl::fmaf;

constexpr float kC5 = f32_from_bits(0x3e51367bu);
constexpr float kC4 = f32_from_bits(0xbebfd356u);
constexpr float kC3 = f32_from_bits(0x3ef9e953u);
constexpr float kC2 = f32_from_bits(0xbf389f48u);
constexpr float kC1 = f32_from_bits(0x3fb8a7e4u);
constexpr float kLn2 = numeric::kLn2F;

CRUX_SCALAR_INLINE int ln_h(const sycl::half* a, sycl::half* res) {
  const sycl::half x = *a;
  const uint16_t h = bits(x);
  const float xf = static_cast<float>(x);

  // Unbiased exponent, plus one when the significand is at least 1.5.
  const uint32_t b = bits(xf);
  const uint32_t e = (((b >> 22) + 1u) >> 1) - 127u;
  const float m = f32_from_bits(b - (e << 23));  // [0.75, 1.5)
  const float r = m - 1.0f;
  const float p = fmaf(fmaf(fmaf(fmaf(fmaf(kC5, r, kC4), r, kC3), r, kC2), r, kC1), r,
                       static_cast<float>(static_cast<int32_t>(e)));  // log2(x)
  const float y = fmaf(p, kLn2, 0.0f);
  const sycl::half v = sycl::half(y);

  // +inf, NaNs and negative values (signed zeros included).
  const sycl::half inf = f16_from_bits(0x7c00u);
  const sycl::half special = impl::fmah(x, inf, inf);
  sycl::half out = h < 0x7c00u ? v : special;
  if (xf == 0.0f) out = f16_from_bits(0xfc00u);
  *res = out;
  return 0;
}

CRUX_SCALAR_INLINE int ln_h_ep_gen_body(const sycl::half* a, sycl::half* r) { return ln_h(a, r); }
CRUX_SCALAR_INLINE int ln_h_la_gen_body(const sycl::half* a, sycl::half* r) { return ln_h(a, r); }
CRUX_SCALAR_INLINE int ln_h_ha_gen_body(const sycl::half* a, sycl::half* r) { return ln_h(a, r); }

}  // namespace
}  // namespace ln_h_method

namespace impl {
using ln_h_method::ln_h_ep_gen_body;
using ln_h_method::ln_h_la_gen_body;
using ln_h_method::ln_h_ha_gen_body;
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
