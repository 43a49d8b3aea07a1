// Half-precision exponential, e^x, without a table and without a status.
//
// x is clamped to [-18, 12] (NaN and +inf to 12, -inf to -18), which keeps
// every intermediate in range. A shifter rounds x*log2(e) to an even integer
// 2m; the low bits of the shifted half hold 15 + m, which a shift turns into
// the normal half S = 2^m. The reduced argument y = x*log2(e) - 2m (|y| <~ 1)
// feeds a degree-4 polynomial for 2^y: "ep" and "la" (one computation)
// stay in half precision with a two-part log2(e) and return S*(1 + p); "ha"
// computes y and the polynomial in float and narrows 2^y to half. The last
// factor S is applied in a final product, the only place where overflow
// (+inf) or gradual underflow occurs; a NaN argument takes the place of that
// factor so that it propagates despite the clamp. Status is always 0.
//
// Measured maximum error (tools/accuracy against MPFR,
// docs/measurements/accuracy.txt): ep and la 1.61 ulp (9.3 correct bits), ha
// 0.83 ulp: every half.
//
// Inline bodies: impl::<variant>_body, which the kernel loops inline; the
// exported functors (exp_h.cpp) call them.  Everything here has internal
// linkage, so each including translation unit (each functor source, and
// so each device image) holds its own copy of the tables.
#pragma once

#include "internal/numeric.hpp"
#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace exp_h_method {
namespace {

using impl::bits;
using impl::f16_from_bits;
using impl::f32_from_bits;
using impl::fmaf;
using impl::fmah;

using half = sycl::half;

constexpr uint16_t kXMax = 0x4A00;      // 12.0: every larger result overflows
constexpr uint16_t kXMin = 0xCC80;      // -18.0: every smaller result is 0
constexpr uint16_t kLog2E = 0x3DC5;     // log2(e) rounded to half
constexpr uint16_t kLog2ELo = 0x0D1E;   // log2(e) - kLog2E rounded to half
constexpr uint16_t kShifter = 0x6A0F;   // 1.5*2^11 + 30: step 2, low bits 15 + m
constexpr uint16_t kP4 = 0x2110;
constexpr uint16_t kP3 = 0x2B52;
constexpr uint16_t kP2 = 0x33AF;
constexpr uint16_t kP1 = 0x398B;

constexpr float kLog2EFloat = numeric::kLog2EF;
constexpr float kQ4 = f32_from_bits(0x3C220CECu);
constexpr float kQ3 = f32_from_bits(0x3D6A40E5u);
constexpr float kQ2 = f32_from_bits(0x3E75DCA0u);
constexpr float kQ1 = f32_from_bits(0x3F31565Bu);
constexpr float kQ0 = f32_from_bits(0x3F800052u);

template <bool kFloatPoly>
CRUX_SCALAR_INLINE int exp_h_kernel(const half* in, half* out) {
  const half x = *in;
  const float xw = static_cast<float>(x);
  const half xmax = f16_from_bits(kXMax);
  const half xmin = f16_from_bits(kXMin);
  // Ordered comparisons: NaN and +inf become 12, -inf becomes -18.
  half xc = (xw < static_cast<float>(xmax)) ? x : xmax;
  xc = (static_cast<float>(xc) > static_cast<float>(xmin)) ? xc : xmin;

  const half sh = f16_from_bits(kShifter);
  const half t = fmah(xc, f16_from_bits(kLog2E), sh);       // SH + 2m
  const uint16_t u = bits(t);                                // 0x6A0F + m
  const half k = half(static_cast<float>(t) - static_cast<float>(sh));  // 2m, exact
  const half s = f16_from_bits(static_cast<uint16_t>(u << 10));         // 2^m

  half z;
  if constexpr (kFloatPoly) {
    const float y = fmaf(static_cast<float>(xc), kLog2EFloat, -static_cast<float>(k));
    float q = fmaf(kQ4, y, kQ3);
    q = fmaf(q, y, kQ2);
    q = fmaf(q, y, kQ1);
    q = fmaf(q, y, kQ0);                                     // 2^y
    z = fmah(half(q), s, half(0.0f));
  } else {
    const half y1 = fmah(xc, f16_from_bits(kLog2E), f16_from_bits(static_cast<uint16_t>(bits(k) ^ 0x8000u)));
    const half y = fmah(xc, f16_from_bits(kLog2ELo), y1);   // xc*log2(e) - 2m
    half p = fmah(f16_from_bits(kP4), y, f16_from_bits(kP3));
    p = fmah(p, y, f16_from_bits(kP2));
    p = fmah(p, y, f16_from_bits(kP1));
    p = fmah(p, y, half(0.0f));                              // 2^y - 1
    z = fmah(p, s, s);
  }
  const half w = (xw != xw) ? x : s;  // a NaN argument survives the clamp here
  *out = fmah(z, w, half(0.0f));
  return 0;
}

CRUX_SCALAR_INLINE int exp_h_ep_gen_body(const sycl::half* in, sycl::half* out) { return exp_h_kernel<false>(in, out); }
CRUX_SCALAR_INLINE int exp_h_la_gen_body(const sycl::half* in, sycl::half* out) { return exp_h_kernel<false>(in, out); }
CRUX_SCALAR_INLINE int exp_h_ha_gen_body(const sycl::half* in, sycl::half* out) { return exp_h_kernel<true>(in, out); }

}  // namespace
}  // namespace exp_h_method

namespace impl {
using exp_h_method::exp_h_ep_gen_body;
using exp_h_method::exp_h_la_gen_body;
using exp_h_method::exp_h_ha_gen_body;
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
