// Double-precision cosine: ep, la and ha.
//
// ep and la, |pi/2 - |x|| <= 2^23: cos x = sin d with d = pi/2 - |x|, reduced
// by the nearest multiple n*pi as (1/2 - n)*pi - |x| (pi in two parts for ep,
// three for la, so the rounding of d does not enter) and an odd polynomial in
// y (degree 9 for ep, about 27 bits; degree 15 for la); the parity of n flips
// the sign; |x| <= 2^-53 gives exactly 1.
//   ep beyond: Cody-Waite by pi/4 up to 2^30, Payne-Hanek in double
//   arithmetic from there, and a 64-row table step to full accuracy
//   (functions/trig/trig_d_ep.hpp).
//   la beyond: integer Payne-Hanek modulo 2pi with a per-exponent table and a
//   512-row table reconstruction (functions/trig/trig_d_la.hpp).
// ha: Cody-Waite by pi/2 below 2^20, Payne-Hanek beyond; the cosine or sine
// polynomial with head-and-tail corrections by quadrant
// (functions/trig/trig_d_ha.hpp).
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
namespace cos_d_method {
namespace {

using impl::bits;
using impl::f64_from_bits;
using impl::fma;

constexpr double kPiO2 = numeric::kPiO2D;
constexpr double kTwo23 = f64_from_bits(0x4160000000000000ull);
constexpr double kInvPi = f64_from_bits(0x3fd45f306dc9c883ull);
constexpr double kShifter52 = f64_from_bits(0x4338000000000000ull);
constexpr double kPiHi = numeric::kPiD;
constexpr double kPiMid = numeric::kPiLoD;
constexpr double kPiLo = f64_from_bits(0x395c1cd129024e09ull);
constexpr uint64_t kAbsMask = 0x7fffffffffffffffull;

// ep moderate polynomial (degree 9) and la moderate polynomial (degree 15).
constexpr double kB9 = f64_from_bits(0x3ec5d4567512bbd5ull);
constexpr double kB7 = f64_from_bits(0xbf29f67d9395d587ull);
constexpr double kB5 = f64_from_bits(0x3f8110ea968a0185ull);
constexpr double kB3 = f64_from_bits(0xbfc55554ad3eaf1full);
constexpr uint64_t kLaCoef[7] = {0xbd69f0d60811aac8ull, 0x3de60e6857a2f220ull, 0xbe5ae63546002231ull,
                                 0x3ec71de38030fea0ull, 0xbf2a01a019a5b87bull, 0x3f8111111110a4a8ull,
                                 0xbfc55555555554a7ull};

// The moderate path's value for a = |x|, d = pi/2 - a.
template <bool kLa>
CRUX_SCALAR_INLINE double moderate(double a, double d) {
  const double t = fma(d, kInvPi, kShifter52);
  const double n = t + (-kShifter52);
  const double u = 0.5 - n;
  double y = fma(u, kPiHi, -a);
  y = fma(u, kPiMid, y);
  if constexpr (kLa) y = fma(u, kPiLo, y);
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
  const double v = fma(p, fma(z, ys, 0.0), ys);
  return d == kPiO2 ? 1.0 : v;
}

// Main pass of ep and la: the moderate path, flagged beyond it (and NaN).
template <bool kLa>
CRUX_SCALAR_INLINE int cos_d_main(const double* in, double* out) {
  const double a = f64_from_bits(bits(*in) & kAbsMask);
  const double d = kPiO2 - a;
  *out = moderate<kLa>(a, d);
  return impl::fabs(d) <= kTwo23 ? 0 : 1;
}

// Main pass of ha: the moderate path below 2^20.
CRUX_SCALAR_INLINE int cos_d_ha_main(const double* in, double* out) {
  const double a = impl::fabs(*in);
  const trig_d_ha::Reduced d = trig_d_ha::moderate(a);
  const uint64_t flip = static_cast<uint64_t>((d.N ^ (d.N >> 1)) & 1u) << 63;
  *out = f64_from_bits(bits(trig_d_ha::moderate_value<false>(d)) ^ flip);
  return bits(a) <= trig_d_ha::kModerateLast ? 0 : 1;
}

CRUX_SCALAR_INLINE int cos_d_ep_gen_body(const double* in, double* out) {
  const double x = *in;
  double v;
  if (cos_d_main<false>(&x, &v) == 0) {
    *out = v;
    return 0;
  }
  if (impl::exponent_field(x) == 0x7ffu) return trig_d_ep::special(x, out);
  *out = trig_d_ep::beyond_moderate<16>(x);
  return 0;
}

CRUX_SCALAR_INLINE int cos_d_la_gen_body(const double* in, double* out) {
  const double x = *in;
  double v;
  if (cos_d_main<true>(&x, &v) == 0) {
    *out = v;
    return 0;
  }
  const double d = kPiO2 - f64_from_bits(bits(x) & kAbsMask);
  if (impl::exponent_field(d) == 0x7ffu) return trig_d_la::special(x, out);
  *out = trig_d_la::cos_large(x);
  return 0;
}

CRUX_SCALAR_INLINE int cos_d_ha_gen_body(const double* in, double* out) {
  const double a = impl::fabs(*in);
  const uint64_t ua = bits(a);
  double v;
  if (cos_d_ha_main(&a, &v) == 0) {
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
  const uint64_t flip = static_cast<uint64_t>((d.N ^ (d.N >> 1)) & 1u) << 63;
  *out = f64_from_bits(((bits(vs) & odd) | (bits(vc) & ~odd)) ^ flip);
  return 0;
}

}  // namespace
}  // namespace cos_d_method

namespace impl {
using cos_d_method::cos_d_ep_gen_body;
using cos_d_method::cos_d_la_gen_body;
using cos_d_method::cos_d_ha_gen_body;
CRUX_SCALAR_MAIN_PASS(cos_d_ep_gen_body, cos_d_method::cos_d_main<false>)
CRUX_SCALAR_MAIN_PASS(cos_d_la_gen_body, cos_d_method::cos_d_main<true>)
CRUX_SCALAR_MAIN_PASS(cos_d_ha_gen_body, cos_d_method::cos_d_ha_main)
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
