// Double-precision sine: ep, la and ha.
//
// ep and la, |x| <= 2^24: |x| reduced by the nearest multiple n*pi (pi in two
// parts for ep, three for la) and an odd polynomial in y (degree 9 for ep,
// about 27 bits; degree 15 for la); the parity of n and the sign of x are
// applied last, so sin(-x) = -sin(x) bit for bit.
//   ep beyond: the cosine's reductions and 64-row table step without its
//   quarter turn (functions/trig/trig_d_ep.hpp); the sign of x travels in
//   the reduced argument.
//   la beyond: the cosine's integer Payne-Hanek reduction of |x| and the
//   512-row reconstruction with the sine's rows (functions/trig/trig_d_la.hpp).
// ha: the cosine's reductions and polynomials (functions/trig/trig_d_ha.hpp)
// with the other value per quadrant, the sign of x restored last.
// Inf gives a NaN and the domain status; NaN gives a NaN.
// Measured (tools/accuracy): see the README's accuracy table.
#pragma once

#include "functions/trig/trig_d_ep.hpp"
#include "functions/trig/trig_d_ha.hpp"
#include "functions/trig/trig_d_la.hpp"
#include "internal/numeric.hpp"
#include "internal/prelude.hpp"
#include "internal/two_pass.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace sin_d_method {
namespace {

using impl::bits;
using impl::f64_from_bits;
using impl::fma;

constexpr double kTwo24 = f64_from_bits(0x4170000000000000ull);
constexpr double kInvPi = f64_from_bits(0x3fd45f306dc9c883ull);
constexpr double kShifter52 = f64_from_bits(0x4338000000000000ull);
constexpr double kPiHi = numeric::kPiD;
constexpr double kPiMid = numeric::kPiLoD;
constexpr double kPiLo = f64_from_bits(0x395c1cd129024e09ull);
constexpr uint64_t kAbsMask = 0x7fffffffffffffffull;
constexpr uint64_t kSignMask = 0x8000000000000000ull;

constexpr double kB9 = f64_from_bits(0x3ec5d4567512bbd5ull);
constexpr double kB7 = f64_from_bits(0xbf29f67d9395d587ull);
constexpr double kB5 = f64_from_bits(0x3f8110ea968a0185ull);
constexpr double kB3 = f64_from_bits(0xbfc55554ad3eaf1full);
constexpr uint64_t kLaCoef[7] = {0xbd69f1517e9f65f0ull, 0x3de60e6bee01d83eull, 0xbe5ae6355aaa4a53ull,
                                 0x3ec71de3806add1aull, 0xbf2a01a019a659ddull, 0x3f8111111110a573ull,
                                 0xbfc55555555554a8ull};

// The moderate path's value for a = |x| (sign not yet applied).
template <bool kLa>
CRUX_SCALAR_INLINE double moderate(double a) {
  const double t = fma(a, kInvPi, kShifter52);
  const double n = t + (-kShifter52);
  double y = fma(-n, kPiHi, a);
  y = fma(-n, kPiMid, y);
  if constexpr (kLa) y = fma(-n, kPiLo, y);
  const double z = fma(y, y, 0.0);
  const double ys = f64_from_bits(bits(y) ^ (bits(t) << 63));
  double p;
  if constexpr (kLa) {
    p = f64_from_bits(kLaCoef[0]);
    p = fma(p, z, f64_from_bits(kLaCoef[1]));
    p = fma(p, z, f64_from_bits(kLaCoef[2]));
    p = fma(p, z, f64_from_bits(kLaCoef[3]));
    p = fma(p, z, f64_from_bits(kLaCoef[4]));
    p = fma(p, z, f64_from_bits(kLaCoef[5]));
    p = fma(p, z, f64_from_bits(kLaCoef[6]));
  } else {
    p = fma(fma(fma(kB9, z, kB7), z, kB5), z, kB3);
  }
  const double w = fma(p, z, 0.0);
  return fma(w, ys, ys);
}

// Main pass of ep and la: the moderate path, flagged beyond it (and NaN).
template <bool kLa>
CRUX_SCALAR_INLINE int sin_d_main(const double* in, double* out) {
  const uint64_t sx = bits(*in) & kSignMask;
  const double a = f64_from_bits(bits(*in) & kAbsMask);
  *out = f64_from_bits(bits(moderate<kLa>(a)) ^ sx);
  return a <= kTwo24 ? 0 : 1;
}

// Main pass of ha: the moderate path below 2^20.
CRUX_SCALAR_INLINE int sin_d_ha_main(const double* in, double* out) {
  const uint64_t sx = bits(*in) & kSignMask;
  const double a = impl::fabs(*in);
  const trig_d_ha::Reduced d = trig_d_ha::moderate(a);
  const uint64_t flip = (static_cast<uint64_t>((d.N >> 1) & 1u) << 63) ^ sx;
  *out = f64_from_bits(bits(trig_d_ha::moderate_value<true>(d)) ^ flip);
  return bits(a) <= trig_d_ha::kModerateLast ? 0 : 1;
}

CRUX_SCALAR_INLINE int sin_d_ep_gen_body(const double* in, double* out) {
  const double x = *in;
  double v;
  if (sin_d_main<false>(&x, &v) == 0) {
    *out = v;
    return 0;
  }
  if (impl::exponent_field(x) == 0x7ffu) return trig_d_ep::special(x, out);
  *out = trig_d_ep::beyond_moderate<0>(x);
  return 0;
}

CRUX_SCALAR_INLINE int sin_d_la_gen_body(const double* in, double* out) {
  const double x = *in;
  double v;
  if (sin_d_main<true>(&x, &v) == 0) {
    *out = v;
    return 0;
  }
  const uint64_t sx = bits(x) & kSignMask;
  const double a = f64_from_bits(bits(x) & kAbsMask);
  if (impl::exponent_field(a) == 0x7ffu) return trig_d_la::special(x, out);
  *out = f64_from_bits(bits(trig_d_la::sin_large(a)) ^ sx);
  return 0;
}

CRUX_SCALAR_INLINE int sin_d_ha_gen_body(const double* in, double* out) {
  const double x = *in;
  const uint64_t sx = bits(x) & kSignMask;
  const double a = impl::fabs(x);
  const uint64_t ua = bits(a);
  double v;
  if (sin_d_ha_main(&x, &v) == 0) {
    *out = v;
    return 0;
  }
  if (ua == trig_d_ha::kInfBits) {
    *out = f64_from_bits(0xfff8000000000000ull);
    return impl::kStatusDomain;
  }
  if (ua > trig_d_ha::kInfBits) {
    *out = a * a;
    return 0;
  }
  const trig_d_ha::Reduced d = trig_d_ha::payne_hanek(a);
  double vc, vs;
  trig_d_ha::large_values(d, &vc, &vs);
  const uint64_t odd = 0ull - static_cast<uint64_t>(d.N & 1u);
  const uint64_t flip = (static_cast<uint64_t>((d.N >> 1) & 1u) << 63) ^ sx;
  *out = f64_from_bits(((bits(vc) & odd) | (bits(vs) & ~odd)) ^ flip);
  return 0;
}

}  // namespace
}  // namespace sin_d_method

namespace impl {
using sin_d_method::sin_d_ep_gen_body;
using sin_d_method::sin_d_la_gen_body;
using sin_d_method::sin_d_ha_gen_body;
CRUX_SCALAR_MAIN_PASS(sin_d_ep_gen_body, sin_d_method::sin_d_main<false>)
CRUX_SCALAR_MAIN_PASS(sin_d_la_gen_body, sin_d_method::sin_d_main<true>)
CRUX_SCALAR_MAIN_PASS(sin_d_ha_gen_body, sin_d_method::sin_d_ha_main)
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
