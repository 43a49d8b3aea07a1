// Half-precision sine-cosine, one body for ep, la and ha, computed in float:
// k = |x| * 2/pi rounded to an integer by a shifter (its two low bits are the
// quadrant), th = |x| - k*pi/2 with pi/2 in three parts, sine and cosine of
// th by polynomials of degree 7 and 6, the quadrant rule, each result
// converted to half (round to nearest even).  No branch and no status: +-Inf
// and NaN give NaN in both outputs with status 0.
#pragma once

#include "functions/sincos/scalar/sincos_quadrant.hpp"
#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace sincos_h_method {
namespace {

using impl::bits;
using impl::f32_from_bits;
using impl::fmaf;

CRUX_SCALAR_INLINE int sincos_h_body(const sycl::half* a, sycl::half* s, sycl::half* c) {
  const float x = static_cast<float>(*a);
  const uint32_t ix = bits(x);
  const float X = f32_from_bits(ix & 0x7FFFFFFFu);
  const float t = fmaf(X, f32_from_bits(0x3F22F983u), f32_from_bits(0x4B400000u));
  const uint32_t b0 = bits(t) & 1u, b1 = (bits(t) >> 1) & 1u;
  const float n = t - f32_from_bits(0x4B400000u);
  float th = fmaf(n, f32_from_bits(0xBFC90FDBu), X);
  th = fmaf(n, f32_from_bits(0x333BBD2Eu), th);
  th = fmaf(n, f32_from_bits(0x26F72CEDu), th);
  const float z = th * th;
  float p = fmaf(z, f32_from_bits(0xB94C83B6u), f32_from_bits(0x3C088318u));
  p = fmaf(p, z, f32_from_bits(0xBE2AAAA0u));
  p = fmaf(p, z, 0.0f);
  const float sth = fmaf(p, th, th);
  float q = fmaf(z, f32_from_bits(0xBAB212BFu), f32_from_bits(0x3D2A9E76u));
  q = fmaf(q, z, f32_from_bits(0xBEFFFFD0u));
  const float cth = fmaf(q, z, 1.0f);
  float sv, cv;
  sincos_quadrant::combine(sth, cth, b0, b1, ix & 0x80000000u, &sv, &cv);
  *s = sycl::half(sv);
  *c = sycl::half(cv);
  return 0;
}

CRUX_SCALAR_INLINE int sincos_h_ep_gen_body(const sycl::half* a, sycl::half* s, sycl::half* c) {
  return sincos_h_body(a, s, c);
}
CRUX_SCALAR_INLINE int sincos_h_la_gen_body(const sycl::half* a, sycl::half* s, sycl::half* c) {
  return sincos_h_body(a, s, c);
}
CRUX_SCALAR_INLINE int sincos_h_ha_gen_body(const sycl::half* a, sycl::half* s, sycl::half* c) {
  return sincos_h_body(a, s, c);
}

}  // namespace
}  // namespace sincos_h_method

namespace impl {
using sincos_h_method::sincos_h_ep_gen_body;
using sincos_h_method::sincos_h_la_gen_body;
using sincos_h_method::sincos_h_ha_gen_body;
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
