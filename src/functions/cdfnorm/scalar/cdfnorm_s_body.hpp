// Single-precision normal distribution function Phi(x) = erfc(-x/sqrt 2)/2.
//
// Single-precision table method on a uniform grid of nodes g: with the upper
// tail Q = 1 - Phi and the density phi, |x| clamped to the last node and
// rounded to the grid by a shifter, d = |x| - g (at least the floor D - g)
// and t = g*d,
//     2^S Q(g + d) = 2^S Q(g) - 2^S phi(g) d p(t) ...,
// and one fused multiply-add by -+2^-S (plus 1 for a clear sign bit) gives
// Phi with one rounding.
//  - ep: grid 1/32 (455 nodes), scale 2^48, p(t) ~ (1 - e^-t)/t of degree 3
//    (the factor e^(-s^2/2) dropped: up to about 180 ulp near x = -12.3).
//  - la: grid 1/64 (908 nodes), scale 2^48, degree 4 in t plus a d^2 term.
//  - ha: grid 1/64, scale 2^64; the value truncated, its remainder
//    L*2^-29*slope and the slope (relative to one binade below the value)
//    packed beside it; the rounding error of the first-order step carried.
// x <= T = -14.170185089111328 (the most negative float whose Phi rounds to
// nonzero, 2^-149) and NaN take the special path: 2^-149 at T, +0 with the
// underflow status below, +0 for -Inf, x*x for NaN.  la and ha give +0
// between T and -14.1640625, where the node is the last one, which holds
// zero; that +0 reports the underflow status like the special path's.
// Tables: tools/erfc/gen_erfc_tables.py.  Errors: ep about 180 ulp (design),
// la below 2 ulp, ha below 1 ulp (measured: tools/accuracy, see the README).
//
// Main pass (internal/two_pass.hpp): the main path for every element; the
// threshold test (NaN included) and a zero result as the flag.
#pragma once

#include "internal/prelude.hpp"
#include "internal/two_pass.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace cdfnorm_s_method {
namespace {

using impl::bits;
using impl::f32_from_bits;
using impl::fmaf;

// Pairs of the nodes k/32 (ep) and k/64 (la, ha).
constexpr uint32_t internal_scdfnorm_ep_data[2 * 455] = {
#include "functions/cdfnorm/scalar/tables/cdfnorm_s_ep.inc"
};
constexpr uint32_t internal_scdfnorm_la_data[2 * 908] = {
#include "functions/cdfnorm/scalar/tables/cdfnorm_s_la.inc"
};
constexpr uint32_t internal_scdfnorm_ha_data[2 * 908] = {
#include "functions/cdfnorm/scalar/tables/cdfnorm_s_ha.inc"
};

constexpr float kThreshold = f32_from_bits(0xC162B914u);  // T = -14.170185089111328
constexpr float kClampEp = f32_from_bits(0x41630000u);    // 14.1875
constexpr float kClampLaHa = f32_from_bits(0x4162C000u);  // 14.171875
constexpr float kShifterEp = f32_from_bits(0x48800000u);  // 2^18: grid 1/32
constexpr float kShifterLaHa = f32_from_bits(0x48000000u);  // 2^17: grid 1/64
constexpr float kTwoM48 = f32_from_bits(0x27800000u);
constexpr float kTwoM64 = f32_from_bits(0x1F800000u);
constexpr float kFloorEpLa = kTwoM48;
constexpr float kFloorHa = f32_from_bits(0x2F800000u);  // 2^-32

constexpr float kEp1 = f32_from_bits(0xBD2B6147u);  // -0.0418408177793026
constexpr float kEp2 = f32_from_bits(0x3E2B4F03u);  // 0.16729359328746796
constexpr float kEp3 = f32_from_bits(0xBEFFFF8Bu);  // -0.49999651312828064

constexpr float kLa1 = f32_from_bits(0x3C08A7CAu);  // 0.008340785279870033
constexpr float kLa2 = f32_from_bits(0xBD2ACF22u);  // -0.04170144349336624
constexpr float kLa3 = f32_from_bits(0x3E005B36u);  // 0.12534794211387634
constexpr float kLa4 = f32_from_bits(0xBE2B4EDBu);  // -0.1672929972410202
constexpr float kLa5 = f32_from_bits(0x3E2AAAA6u);  // 0.16666659712791443
constexpr float kLa6 = f32_from_bits(0xBEFFFFFCu);  // -0.49999988079071045
static_assert(kLa3 == 0.12534794211387634f);

constexpr float kHa1 = f32_from_bits(0xBAB62FD7u);  // -0.0013899755431339145
constexpr float kHa2 = f32_from_bits(0x3C08A294u);  // 0.008339542895555496
constexpr float kHa3 = f32_from_bits(0xBD4D2E81u);  // -0.05009317770600319
constexpr float kHa4 = f32_from_bits(0x3E004465u);  // 0.12526090443134308
constexpr float kHa5 = f32_from_bits(0xBD2AAAA7u);  // -0.041666653007268906
constexpr float kHa6 = f32_from_bits(0xBE2AAA8Bu);  // -0.1666661947965622
constexpr float kHa7 = f32_from_bits(0x3E2AAAA8u);  // 0.16666662693023682
static_assert(kHa4 == 0.12526090443134308f);

// The common frame: clamp, node, offset.
struct frame {
  uint64_t k;  // node index
  float d;     // offset from the node
  float t;     // node * offset, rounded
};

CRUX_SCALAR_INLINE frame reduce(float x, float clamp, float shifter, float floor) {
  const float a = f32_from_bits(bits(x) & 0x7FFFFFFFu);
  const float y = impl::clamp_above(a, clamp);  // a < clamp ? a : clamp, NaN giving clamp
  const float s = y + shifter;
  const uint64_t k = static_cast<uint64_t>(bits(s) - bits(shifter));
  const float g = s - shifter;
  const float d = (y > floor ? y : floor) - g;
  return {k, d, g * d};
}

// Phi from the scaled upper tail v: 1 - 2^-S v for a clear sign bit, 2^-S v
// for a set one.
CRUX_SCALAR_INLINE float finish(float v, float x, float two_m_s) {
  const float c0 = 0.5f - impl::copysign(0.5f, -x);
  return fmaf(v, impl::copysign(two_m_s, -x), c0);
}

// Result and status for x <= T and NaN.
CRUX_SCALAR_INLINE int special(float x, float* y) {
  if (x != x) {
    *y = x * x;
    return 0;
  }
  if (x == kThreshold) {
    // Phi(T) = 7.006534469170615e-46, just above 2^-150.
    *y = f32_from_bits(0x00000001u);
    return 0;
  }
  *y = 0.0f;
  return x == -__builtin_inff() ? 0 : impl::kStatusUnderflow;
}

template <bool kMainOnly>
CRUX_SCALAR_INLINE int settle(float x, float r, float* out) {
  if constexpr (kMainOnly) {
    *out = r;
    return !(x > kThreshold) || r == 0.0f;
  }
  if (x > kThreshold) {
    *out = r;
    return r == 0.0f ? impl::kStatusUnderflow : 0;
  }
  return special(x, out);
}

// The ep value (main path), shared with the half functors.
CRUX_SCALAR_INLINE float cdfnorm_ep_value(float x) {
  const frame f = reduce(x, kClampEp, kShifterEp, kFloorEpLa);
  const uint64_t pair = impl::word_pair(internal_scdfnorm_ep_data, f.k);
  const float A = f32_from_bits(static_cast<uint32_t>(pair));
  const float B = f32_from_bits(static_cast<uint32_t>(pair >> 32));
  float p = fmaf(kEp1, f.t, kEp2);
  p = fmaf(p, f.t, kEp3);
  p = p * f.t;
  const float w = fmaf(p, B, B);
  const float v = fmaf(-f.d, w, A);
  return finish(v, x, kTwoM48);
}

template <bool kMainOnly = false>
CRUX_SCALAR_INLINE int cdfnorm_s_ep(const float* in, float* out) {
  const float x = *in;
  return settle<kMainOnly>(x, cdfnorm_ep_value(x), out);
}

template <bool kMainOnly = false>
CRUX_SCALAR_INLINE int cdfnorm_s_la(const float* in, float* out) {
  const float x = *in;
  const frame f = reduce(x, kClampLaHa, kShifterLaHa, kFloorEpLa);
  const uint64_t pair = impl::word_pair(internal_scdfnorm_la_data, f.k);
  const float A = f32_from_bits(static_cast<uint32_t>(pair));
  const float B = f32_from_bits(static_cast<uint32_t>(pair >> 32));
  const float t = f.t, d = f.d;
  const float p1 = fmaf(kLa1, t, kLa2);
  const float p2 = fmaf(kLa3, t, kLa4);
  const float p3 = fmaf(p1, t, kLa5);
  const float d2 = d * d;
  const float p4 = fmaf(p3, t, kLa6);
  const float p5 = p2 * d2;
  const float p6 = fmaf(p4, t, p5);
  const float w = fmaf(p6, B, B);
  const float v = fmaf(-d, w, A);
  return settle<kMainOnly>(x, finish(v, x, kTwoM48), out);
}

template <bool kMainOnly = false>
CRUX_SCALAR_INLINE int cdfnorm_s_ha(const float* in, float* out) {
  const float x = *in;
  const frame f = reduce(x, kClampLaHa, kShifterLaHa, kFloorHa);
  const uint64_t pair = impl::word_pair(internal_scdfnorm_ha_data, f.k);
  const uint32_t w0 = static_cast<uint32_t>(pair);
  const uint32_t w1 = static_cast<uint32_t>(pair >> 32);
  const float F0 = f32_from_bits(w0);
  const float F1 = f32_from_bits((w1 & 0x03FFFFFFu) + (w0 & 0x7F800000u) + 0xFF800000u);
  const float L = f32_from_bits((w1 >> 26) | 0x3C800000u) - 0.015625f;  // L*2^-29
  const float t = f.t, d = f.d;
  const float a1 = fmaf(kHa1, t, kHa2);
  const float b1 = fmaf(kHa3, t, kHa4);
  const float a2 = fmaf(a1, t, kHa5);
  const float b2 = fmaf(b1, t, kHa6);
  const float a3 = fmaf(a2, t, kHa7);
  const float b4 = (b2 * d) * d;
  const float t2 = t * t;
  const float u = fmaf(-d, F1, F0);
  const float w = fmaf(b4, d, -L);
  const float e0 = F0 - u;
  const float h = t * 0.5f;
  const float q = fmaf(a3, t2, -h);
  const float e1 = fmaf(d, F1, -e0);  // the rounding error of u
  const float q2 = fmaf(q, d, w);
  const float q3 = fmaf(q2, F1, e1);
  const float rr = u - q3;
  return settle<kMainOnly>(x, finish(rr, x, kTwoM64), out);
}

CRUX_SCALAR_INLINE int cdfnorm_s_ep_fp64only_body(const float* in, float* out) { return cdfnorm_s_ep(in, out); }
CRUX_SCALAR_INLINE int cdfnorm_s_la_fp64only_body(const float* in, float* out) { return cdfnorm_s_la(in, out); }
CRUX_SCALAR_INLINE int cdfnorm_s_ha_fp64only_body(const float* in, float* out) { return cdfnorm_s_ha(in, out); }
CRUX_SCALAR_INLINE int cdfnorm_s_ep_main(const float* in, float* out) { return cdfnorm_s_ep<true>(in, out); }
CRUX_SCALAR_INLINE int cdfnorm_s_la_main(const float* in, float* out) { return cdfnorm_s_la<true>(in, out); }
CRUX_SCALAR_INLINE int cdfnorm_s_ha_main(const float* in, float* out) { return cdfnorm_s_ha<true>(in, out); }

}  // namespace
}  // namespace cdfnorm_s_method

namespace impl {
using cdfnorm_s_method::cdfnorm_s_ep_fp64only_body;
using cdfnorm_s_method::cdfnorm_s_la_fp64only_body;
using cdfnorm_s_method::cdfnorm_s_ha_fp64only_body;
CRUX_SCALAR_MAIN_PASS(cdfnorm_s_ep_fp64only_body, cdfnorm_s_method::cdfnorm_s_ep_main)
CRUX_SCALAR_MAIN_PASS(cdfnorm_s_la_fp64only_body, cdfnorm_s_method::cdfnorm_s_la_main)
CRUX_SCALAR_MAIN_PASS(cdfnorm_s_ha_fp64only_body, cdfnorm_s_method::cdfnorm_s_ha_main)
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
