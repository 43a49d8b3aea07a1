// Principal square root of one std::complex<double>, z = x + i*y.
//
// t = sqrt((|x| + |z|) / 2); the result is t + i*y/(2t) when x's sign bit is
// clear and |y|/(2t) + i*t, t taking y's sign, when it is set.
//
// Scaling: the larger part big is brought near 1 by g = 2^(1023 - k), k the
// odd-made biased exponent of big (at most 2045), whose square root is exact:
// X = big*g, Y = small*g, A = |x|*g. The square root of g is put back by
// adding the exponent offset f to the pattern of the scaled root, and taken
// out of the reciprocal by subtracting it.
// Roots: each square root starts from a single-precision reciprocal-square-
// root seed (float root, float division, widened exactly) and is refined with
// fused multiply-adds.
//  - ep: plain double; one first-order correction per root (factor 1 - e).
//  - la, ha (one function): the squares, sums and roots carried as high + low
//    doubles (fma residuals, two-sums); second-order corrections
//    c = e - 1.5 e^2 (factor 1 - c).
// Quotient: |y| times the refined half reciprocal h1 (scaled back), with the
// correction factor, computed at 2^64 so that a subnormal quotient is rounded
// once. No double division or square root, no table, no loop.
// Special values (infinite, NaN or both-zero parts) leave after two tests on
// big. No status is ever reported.
//
// Measured by tools/accuracy (2.2 M inputs, each part in its own ulps): ep
// 194 ulp (44.4 correct bits: one first-order step on a 24-bit seed), la and
// ha 0.75 ulp.
//
// Inline bodies: impl::<variant>_body, which the kernel loops inline; the
// exported functors (sqrt_z.cpp) call them.
#pragma once

#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace sqrt_z_method {
namespace {

using impl::bits;
using impl::f64_from_bits;
using impl::fma;

constexpr uint64_t kAbsMask = 0x7FFFFFFFFFFFFFFFull;
constexpr uint64_t kSignMask = 0x8000000000000000ull;
constexpr uint64_t kMaxFinite = 0x7FEFFFFFFFFFFFFFull;
constexpr double kTwo64 = f64_from_bits(0x43F0000000000000ull);     // 2^64
constexpr double kInvTwo64 = f64_from_bits(0x3BF0000000000000ull);  // 2^-64
constexpr double kInf = f64_from_bits(0x7FF0000000000000ull);

// 1/sqrt(s) from single precision, widened exactly.
CRUX_SCALAR_INLINE double seed(double s) {
  const float sf = static_cast<float>(s);
  return static_cast<double>(1.0f / impl::sqrt(sf));
}

// The special values, first matching row.
inline void special_values(double x, double y, uint64_t big, double* out) {
  const uint64_t ax = bits(x) & kAbsMask;
  const uint64_t ay = bits(y) & kAbsMask;
  const bool x_negative = (bits(x) & kSignMask) != 0;
  const double ya = f64_from_bits(ay);
  if (ax == 0 && ay == 0) {
    out[0] = 0.0;
    out[1] = y;
  } else if (ay == 0x7FF0000000000000ull) {
    out[0] = kInf;
    out[1] = y;
  } else if (ax == 0x7FF0000000000000ull && !x_negative) {
    out[0] = kInf;
    out[1] = ay < 0x7FF0000000000000ull ? impl::copysign(0.0, y) : y * 0.0;
  } else if (ax == 0x7FF0000000000000ull) {
    out[0] = ya * 0.0;
    out[1] = ay < 0x7FF0000000000000ull ? impl::copysign(kInf, y) : kInf;
  } else {
    // A NaN part and a finite or NaN partner: the quiet NaN of the larger pattern.
    const double q = f64_from_bits(big | 0x0008000000000000ull);
    out[0] = q;
    out[1] = q;
  }
}

template <bool kDoubleDouble>
CRUX_SCALAR_INLINE int sqrt_z(const std::complex<double>* a, std::complex<double>* r) {
  const double* in = impl::parts(a);
  const double x = in[0];
  const double y = in[1];
  const uint64_t ax = bits(x) & kAbsMask;
  const uint64_t ay = bits(y) & kAbsMask;
  const uint64_t big = ax > ay ? ax : ay;
  const uint64_t small = ax > ay ? ay : ax;
  const uint64_t sy = bits(y) & kSignMask;
  double out[2];
  if (big > kMaxFinite || big == 0) {
    special_values(x, y, big, out);
  } else {
    // Scale by g = 2^(1023 - k), k odd; f moves a pattern by sqrt(g).
    const uint64_t E = big >> 52;
    uint64_t k = E | 1u;
    if (k >= 2045u) k = 2045u;
    const double g = f64_from_bits(0x7FE0000000000000ull - (k << 52));
    const uint64_t f = (k << 51) - 0x1FF8000000000000ull;
    const double X = f64_from_bits(big) * g;
    const double Y = f64_from_bits(small) * g;
    const double A = f64_from_bits(ax) * g;
    const double ya = f64_from_bits(ay);

    double P;
    double h1;
    double c1;
    if constexpr (!kDoubleDouble) {
      const double S = X * X + Y * Y;
      const double r0 = seed(S);
      const double t0 = S * r0;
      const double h0 = r0 * 0.5;
      const double e0 = fma(t0, h0, -0.5);
      const double M = fma(-t0, e0, t0);  // |z| g
      const double w = (A + M) * 0.5;
      const double r1 = seed(w);
      const double t1 = w * r1;
      h1 = r1 * 0.5;
      c1 = fma(t1, h1, -0.5);
      P = fma(-t1, c1, t1);  // t sqrt(g)
    } else {
      const double X2 = X * X;
      const double X2e = fma(X, X, -X2);
      const double Y2 = Y * Y;
      const double Y2e = fma(Y, Y, -Y2);
      const double S = X2 + Y2;
      const double Se = X2e + ((Y2 - (S - X2)) + Y2e);
      const double r0 = seed(S);
      const double T = S * r0;
      const double Te = fma(Se, r0, fma(S, r0, -T));
      const double h0 = r0 * 0.5;
      const double e0 = fma(Te, h0, fma(T, h0, -0.5));
      const double c0 = fma(e0, e0 * -1.5, e0);
      const double Me = fma(-T, c0, Te);  // |z| g = T + Me
      const double W = A + T;
      const double We = (A - (W - T)) + Me;
      const double U = W * 0.5;
      const double Ue = We * 0.5;
      const double r1 = seed(U);
      const double V = U * r1;
      const double Ve = fma(Ue, r1, fma(U, r1, -V));
      h1 = r1 * 0.5;
      const double e1 = fma(Ve, h1, fma(V, h1, -0.5));
      c1 = fma(e1, e1 * -1.5, e1);
      const double Pe = fma(-V, c1, fma(-Ve, c1, Ve));
      P = V + Pe;
    }
    // |y| / (2t) = |y| h1 sqrt(g) (1 - c1), at 2^64.
    const double R = f64_from_bits(bits(h1) - f) * kTwo64;
    const double Q = fma(ya, R, -((ya * R) * c1)) * kInvTwo64;
    const double p = f64_from_bits(bits(P) + f);  // t
    const bool x_negative = (bits(x) & kSignMask) != 0;
    out[0] = x_negative ? Q : p;
    out[1] = f64_from_bits(bits(x_negative ? p : Q) | sy);
  }
  double* o = impl::parts(r);
  o[0] = out[0];
  o[1] = out[1];
  return 0;
}

CRUX_SCALAR_INLINE int sqrt_z_ep_gen_body(const std::complex<double>* a, std::complex<double>* y) { return sqrt_z<false>(a, y); }
CRUX_SCALAR_INLINE int sqrt_z_la_gen_body(const std::complex<double>* a, std::complex<double>* y) { return sqrt_z<true>(a, y); }
CRUX_SCALAR_INLINE int sqrt_z_ha_gen_body(const std::complex<double>* a, std::complex<double>* y) { return sqrt_z<true>(a, y); }

}  // namespace
}  // namespace sqrt_z_method

namespace impl {
using sqrt_z_method::sqrt_z_ep_gen_body;
using sqrt_z_method::sqrt_z_la_gen_body;
using sqrt_z_method::sqrt_z_ha_gen_body;
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
