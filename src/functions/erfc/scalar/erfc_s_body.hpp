// Single-precision complementary error function, erfc(x) = 1 - erf(x).
//
// ep and la (one algorithm, no table, no double): with a = |x|,
// erfc(a) = y(a) * exp(-a^2), where y is a degree-12 polynomial in a - 1 for
// a <= 2 and, beyond, 1/sqrt(pi) times w = 1/a plus a degree-10 polynomial in
// w (both computed, then selected).  exp(-m^2) (m = min(a, 12)) is built from
// -m^2 = h - l exactly, n = round(h*log2 e) through a shifter whose low bits
// also carry n + 254, a two-part ln 2 reduction and a degree-6 polynomial,
// and 2^n as the product of two normal powers of two, so that the last of
// four fused steps rounds erfc(a) once to its final, possibly subnormal,
// value.  x < 0 gives 2 - erfc(|x|).  Status 0x8 for every +0 or subnormal
// result (+Inf included).
// ha: a table of 2^64*erfc on the nodes k/64 (644 nodes, the value
// truncated, its remainder e*2^-29*slope and the slope packed beside it) and
// a Taylor correction about the nearest node, the rounding error of the
// first-order step carried separately; one final fused multiply-add by
// +-2^-64 (plus 2 for x < 0) rounds once.  From 10.054194450378418 on (and
// NaN) the tail: +0 with the underflow status for finite x; at that one
// float erfc is 7.00656e-46, just above 2^-150, so the result is 2^-149.
// A +0 of the fast path (x from 10.039063453674316 on, where the last node
// holds zero) reports the underflow status like every other +0 of a finite
// argument.  Table: tools/erfc/gen_erfc_tables.py.
// Design errors: la 4 ulp, ha 1 ulp (measured: tools/accuracy, see the
// README's accuracy table).
//
// Main passes (internal/two_pass.hpp): ep/la is branch-free whole (its
// status is the flag); ha's fast path with the threshold test and a zero
// result as the flag.
#pragma once

#include "internal/prelude.hpp"
#include "internal/two_pass.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace erfc_s_method {
namespace {

using impl::bits;
using impl::f32_from_bits;
using impl::fmaf;
using impl::horner;

// ---- ep and la ----------------------------------------------------------------
constexpr float kNear[] = {f32_from_bits(0x37A106B5u), f32_from_bits(0xB884AD7Au), f32_from_bits(0x39080063u),
                           f32_from_bits(0xB9BBDF7Du), f32_from_bits(0x3A89C274u), f32_from_bits(0xBB3668A2u),
                           f32_from_bits(0x3BE46AACu), f32_from_bits(0xBC8875D5u), f32_from_bits(0x3D19E520u),
                           f32_from_bits(0xBDA24203u), f32_from_bits(0x3E1E1396u), f32_from_bits(0xBE8BE271u),
                           f32_from_bits(0x3EDAEC3Cu)};
constexpr float kFar[] = {f32_from_bits(0x3F806F08u), f32_from_bits(0xC04175E9u), f32_from_bits(0x406E4BE1u),
                          f32_from_bits(0xC00857E3u), f32_from_bits(0x3E3E70E5u), f32_from_bits(0x3ECE9855u),
                          f32_from_bits(0x3A9D2157u), f32_from_bits(0xBE9073A2u), f32_from_bits(0x34F43978u),
                          f32_from_bits(0x32FC4FE5u), 0.0f};
constexpr float kRcpSqrtPi = f32_from_bits(0x3F106EBAu);  // 1/sqrt(pi)
constexpr float kTwo = 2.0f;
constexpr float kMinCap = 12.0f;
constexpr float kLog2E = f32_from_bits(0x3FB8AA3Bu);
constexpr float kExpShifter = f32_from_bits(0x4B4000FEu);  // 1.5*2^23 + 254
constexpr float kLn2Hi = f32_from_bits(0x3F317218u);
constexpr float kLn2Lo = f32_from_bits(0xB102E308u);
constexpr float kExpPoly[] = {f32_from_bits(0x3AB6ECC1u), f32_from_bits(0x3C0937D6u), f32_from_bits(0x3D2AAA0Eu),
                              f32_from_bits(0x3E2AAA02u), 0.5f, 1.0f, f32_from_bits(0xAEB1F936u)};

// erfc(x) in single precision (steps 1 to 10 of the method); shared with the
// half functors.
CRUX_SCALAR_INLINE float erfc_epla_value(float x) {
  const uint32_t sx = bits(x) & 0x80000000u;
  const float a = f32_from_bits(bits(x) & 0x7FFFFFFFu);
  const float yn = horner(a - 1.0f, kNear);
  const float w = 1.0f / a;
  const float z = horner(w, kFar);
  const float yf = fmaf(w, kRcpSqrtPi, z);
  const float y = a <= kTwo ? yn : yf;  // NaN takes the far branch
  const float m = a < kMinCap ? a : kMinCap;  // fmin: NaN gives 12
  const float h = fmaf(m, -m, 0.0f);
  const float l = fmaf(m, m, h);  // -m^2 = h - l exactly
  const float k = fmaf(h, kLog2E, kExpShifter);
  const uint32_t K = bits(k);
  const float nf = k - kExpShifter;
  float r = fmaf(-nf, kLn2Hi, h);
  r = fmaf(-nf, kLn2Lo, r);
  r = r - l;
  const float s1 = f32_from_bits((K << 22) & 0xFF800000u);
  const float s2 = f32_from_bits(((K << 23) & 0x00800000u) + bits(s1));
  const float E = horner(r, kExpPoly);
  const float g1 = fmaf(E, y, 0.0f);
  const float g2 = fmaf(g1, s1, 0.0f);
  const float g3 = fmaf(s1, y, g2);
  const float v = fmaf(g3, s2, 0.0f);
  const float vs = f32_from_bits(bits(v) ^ sx);
  return fmaf(vs, 1.0f, sx ? kTwo : 0.0f);
}

// Underflow for +0 and positive subnormal results.
CRUX_SCALAR_INLINE int epla_status(float r) { return bits(r) < 0x00800000u ? impl::kStatusUnderflow : 0; }

CRUX_SCALAR_INLINE int erfc_s_epla(const float* in, float* out) {
  const float r = erfc_epla_value(*in);
  *out = r;
  return epla_status(r);
}

// ---- ha -------------------------------------------------------------------------
// Pairs (H, W) of the nodes k/64.
constexpr uint32_t internal_serfc_ha_data[2 * 644] = {
#include "functions/erfc/scalar/tables/erfc_s_ha.inc"
};

constexpr float kHaClamp = f32_from_bits(0x4120C000u);    // 10.046875, the last node
constexpr float kHaShifter = f32_from_bits(0x48000000u);  // 2^17: grid 1/64
constexpr float kHaFloor = f32_from_bits(0x2F800000u);    // 2^-32
constexpr float kTwoM64 = f32_from_bits(0x1F800000u);
constexpr float kHaQ1[] = {f32_from_bits(0xBD362FD7u), f32_from_bits(0x3E08A294u), f32_from_bits(0xBEAAAAA7u),
                           f32_from_bits(0x3F2AAAA8u)};
constexpr float kHaQ2[] = {f32_from_bits(0xBECD2E81u), f32_from_bits(0x3F004465u), f32_from_bits(0xBEAAAA8Bu)};
constexpr float kTwoM6 = 0.015625f;
// The fast path serves x below this float; above the next one erfc is below
// 2^-150.
constexpr float kHaTail = f32_from_bits(0x4120DDFBu);  // 10.054194450378418
constexpr double kHaZero = impl::f64_from_bits(0x40241BBF700DC3FBull);  // 10.054194928818097

template <bool kMainOnly = false>
CRUX_SCALAR_INLINE int erfc_s_ha(const float* in, float* out) {
  const float x = *in;
  const float a = f32_from_bits(bits(x) & 0x7FFFFFFFu);
  const float t = impl::clamp_above(a, kHaClamp);  // a < clamp ? a : clamp, NaN giving clamp
  const float base = 1.0f - impl::copysign(1.0f, x);
  const float sc = impl::copysign(kTwoM64, x);
  const float u = t + kHaShifter;
  const float r = u - kHaShifter;
  const uint64_t k = static_cast<uint64_t>(bits(u) - 0x48000000u);
  const float tt = t > kHaFloor ? t : kHaFloor;
  const float d = tt - r;
  const float p = fmaf(r, d, 0.0f);
  const uint64_t pair = impl::word_pair(internal_serfc_ha_data, k);
  const uint32_t hb = static_cast<uint32_t>(pair);
  const uint32_t W = static_cast<uint32_t>(pair >> 32);
  const float H = f32_from_bits(hb);
  const float G = f32_from_bits((hb & 0x7F800000u) + (W & 0x03FFFFFFu));
  const float C = f32_from_bits((W >> 26) | 0x3C800000u) - kTwoM6;  // e*2^-29
  const float q1 = horner(p, kHaQ1);
  const float q2 = horner(p, kHaQ2);
  const float a2 = fmaf(fmaf(q2, d, 0.0f), d, 0.0f);
  const float p2 = fmaf(p, p, 0.0f);
  const float s = fmaf(-d, G, H);
  const float b1 = fmaf(a2, d, -C);
  const float lo = H - s;
  const float b2 = fmaf(q1, p2, -p);
  const float b3 = fmaf(d, G, -lo);
  const float b4 = fmaf(b2, d, b1);
  const float b5 = fmaf(b4, G, b3);
  const float y = fmaf(s - b5, sc, base);
  if constexpr (kMainOnly) {
    *out = y;
    return !(x < kHaTail) || y == 0.0f;
  }
  if (x < kHaTail) {
    *out = y;
    // A +0 (past the last nonzero node) underflows like the tail's.
    return y == 0.0f ? impl::kStatusUnderflow : 0;
  }
  if (x != x) {
    *out = x * x;
    return 0;
  }
  if (x == __builtin_inff()) {
    *out = 0.0f;
    return 0;
  }
  if (static_cast<double>(x) >= kHaZero) {
    *out = 0.0f;
    return impl::kStatusUnderflow;
  }
  // x = 10.054194450378418 alone: erfc(x) = 7.00656e-46 rounds to 2^-149.
  *out = f32_from_bits(0x00000001u);
  return 0;
}

CRUX_SCALAR_INLINE int erfc_s_ep_fp64only_body(const float* in, float* out) { return erfc_s_epla(in, out); }
CRUX_SCALAR_INLINE int erfc_s_la_fp64only_body(const float* in, float* out) { return erfc_s_epla(in, out); }
CRUX_SCALAR_INLINE int erfc_s_ha_fp64only_body(const float* in, float* out) { return erfc_s_ha(in, out); }
CRUX_SCALAR_INLINE int erfc_s_ha_main(const float* in, float* out) { return erfc_s_ha<true>(in, out); }

}  // namespace
}  // namespace erfc_s_method

namespace impl {
using erfc_s_method::erfc_s_ep_fp64only_body;
using erfc_s_method::erfc_s_la_fp64only_body;
using erfc_s_method::erfc_s_ha_fp64only_body;
CRUX_SCALAR_MAIN_PASS(erfc_s_ep_fp64only_body, erfc_s_method::erfc_s_epla)
CRUX_SCALAR_MAIN_PASS(erfc_s_la_fp64only_body, erfc_s_method::erfc_s_epla)
CRUX_SCALAR_MAIN_PASS(erfc_s_ha_fp64only_body, erfc_s_method::erfc_s_ha_main)
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
