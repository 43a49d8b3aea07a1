// Natural logarithm of one std::complex<double>, levels ep and la:
// ln z = ln|z| + i*atan2(y, x).
//
// The magnitudes are ordered (M >= m) and normalised by the exponent of M so
// that Mn is in [1, 2); huge and subnormal M are first scaled by 1/8 or 2^64.
//  - Angle: q = mn/Mn in [0, 1] from a single-precision reciprocal refined by
//    two fmas (no double division); atan(q) = q + q^3 * P(q^2), an odd
//    polynomial of degree 23 (ep) or 39 (la) whose last coefficient corrects
//    the linear term; one double addition folds it into the quadrant
//    (0, pi/2, pi) and sign flips give it the sign of y.
//  - Modulus: Mn and mn are halved once more when |z'|^2 >= 2, the squares are
//    taken exactly (product + fma error) so that f = |z'|^2 - 1 keeps its
//    relative accuracy near |z| = 1; 1/2 ln(1 + f) = f/2 + f^2 * Q(f) with Q of
//    degree 16 (ep) or 29 (la), plus n*ln2.
// Zeros, infinities and NaNs are classified on M and answered directly
// (NaNs come out quiet and positive, keeping the payload of the larger
// pattern). No status is ever reported.
//
// Measured maximum error (tools/accuracy against MPFR,
// docs/measurements/accuracy.txt): ep 3.31e6 ulp (30.3 correct bits), la 2.66
// ulp (worst part; the real part near |z| = 1 within an absolute 2^-104).
//
// Inline bodies: impl::<variant>_body, which the kernel loops inline; the
// exported functors (ln_z.cpp) call them.  Everything here has internal
// linkage, so each including translation unit (each functor source, and
// so each device image) holds its own copy of the tables.
#pragma once

#include "internal/numeric.hpp"
#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace ln_z_method {
namespace {

using impl::bits;
using impl::f64_from_bits;
using impl::fma;

constexpr double kPi4 = numeric::kPiO4D;
constexpr double kPi2 = numeric::kPiO2D;
constexpr double k3Pi4 = f64_from_bits(0x4002d97c7f3321d2ull);
constexpr double kPi = numeric::kPiD;
constexpr double kLn2 = numeric::kLn2D;
constexpr uint64_t kSign = 0x8000000000000000ull;
constexpr uint64_t kInfBits = 0x7ff0000000000000ull;

template <int NA, int NL>
struct ZCoeffs {
  uint64_t atan[NA];  // highest power first; the last one corrects q^1
  uint64_t log[NL];   // highest power first; the last one corrects f^1
};

constexpr ZCoeffs<12, 18> kEp = {
    {0xbf46dfa687af3184ull, 0x3f742aefd17192fdull, 0xbf90acddf37f5996ull, 0x3fa1a245307ae0d3ull,
     0xbfabe3b901842eaeull, 0x3fb2934cf0a29866ull, 0xbfb6ff9a9a7b3910ull, 0x3fbc668fb546dda1ull,
     0xbfc2489b0bf3b2d1ull, 0x3fc99992ba05d062ull, 0xbfd5555544051334ull, 0xbdccec4b8de1abbfull},
    {0xbf710f68e28b4830ull, 0x3f96b2ba1233a7bdull, 0xbfa8e75dd47d8027ull, 0x3fad1065dfc62deeull,
     0xbfa4fa65e0f5b98bull, 0x3f9e533b6a89492cull, 0xbfa28d2006fded1full, 0x3fa7c7ea213d8fefull,
     0xbfaa56809d15272eull, 0x3fac7a8be05e26b5ull, 0xbfafe86b899691bbull, 0x3fb247ae48fffabfull,
     0xbfb55611f64559efull, 0x3fb999b36e93e74eull, 0xbfbffffaa7cb3fafull, 0x3fc555550e8dcc89ull,
     0xbfd0000002fdd1f8ull, 0x3ddc950c72257ecdull}};

constexpr ZCoeffs<20, 31> kLa = {
    {0xbef569394e296094ull, 0x3f2d6c9e8bb2574aull, 0xbf532c3371b8654bull, 0x3f6fb727ba0e2b22ull,
     0xbf82dd4cbf264d6dull, 0x3f916b3381f008acull, 0xbf9a79f3da7a18b1ull, 0x3fa173db1d2d182aull,
     0xbfa4f587a1285370ull, 0x3fa7eeaa84db2a13ull, 0xbfaad343d329f13eull, 0x3fae1783d68e7b15ull,
     0xbfb1108994449af6ull, 0x3fb3b12b10aa6c1eull, 0xbfb745d01d48a5edull, 0x3fbc71c7093d8e06ull,
     0xbfc2492491f4cbc4ull, 0x3fc99999999810daull, 0xbfd55555555553eaull, 0xbc7bf826fb4d7dfaull},
    {0x3f413ab6f58204a2ull, 0xbf72650e57be7937ull, 0x3f91154ac61a7943ull, 0xbfa1c29d7e5c3914ull,
     0x3fa5dc5d5ddb80b1ull, 0xbf9e02a235c10f05ull, 0x3f82db8a9400b8abull, 0xbf7917e5205d0b23ull,
     0x3f938299dbb880b6ull, 0xbf9d25d795383340ull, 0x3f9bfa66c8877527ull, 0xbf98d4ec8e68bc75ull,
     0x3f99a5fb5bcbbbacull, 0xbf9c4f2b63ecdcc1ull, 0x3f9e5ea81c4ebf34ull, 0xbfa0090cff986f81ull,
     0x3fa10d65ac36284aull, 0xbfa247798d93f826ull, 0x3fa3b1761764f223ull, 0xbfa5558220e9b0ddull,
     0x3fa745d024d9ec1cull, 0xbfa99996ba1e6196ull, 0x3fac71c70bd6f993ull, 0xbfb000000e375719ull,
     0x3fb2492492e8b05bull, 0xbfb555555506b73dull, 0x3fb99999999612e7ull, 0xbfc0000000006621ull,
     0x3fc5555555555896ull, 0xbfcfffffffffffb0ull, 0xbc7c6f043d7aa41full}};

inline double flip_if(double v, bool flip) { return f64_from_bits(bits(v) ^ (flip ? kSign : 0)); }

template <int NA, int NL>
CRUX_SCALAR_INLINE int ln_z(const ZCoeffs<NA, NL>& c, const std::complex<double>* a, std::complex<double>* res) {
  const double* in = impl::parts(a);
  const double x = in[0];
  const double y = in[1];
  const uint64_t ux = bits(x), uy = bits(y);
  const uint64_t ax = ux & ~kSign, ay = uy & ~kSign;
  const bool sx = (ux & kSign) != 0;
  const bool sy = (uy & kSign) != 0;
  const bool swapped = ax < ay;
  uint64_t big = swapped ? ay : ax;
  uint64_t small = swapped ? ax : ay;
  double* out = impl::parts(res);

  uint64_t e_big = big >> 52;
  int k = 0;
  if (e_big == 0 || e_big >= 0x7fd) {
    if (e_big == 0x7ff) {
      double re, im;
      if (big == kInfBits) {
        re = f64_from_bits(kInfBits);
        im = small == kInfBits ? (sx ? k3Pi4 : kPi4) : (swapped ? kPi2 : (sx ? kPi : 0.0));
        im = f64_from_bits(bits(im) | (uy & kSign));
      } else {  // NaN: quiet, positive, payload of the larger pattern
        im = f64_from_bits(big | 0x0008000000000000ull);
        re = small == kInfBits ? f64_from_bits(kInfBits) : im;
      }
      out[0] = re;
      out[1] = im;
      return 0;
    }
    if (big == 0) {
      out[0] = -f64_from_bits(kInfBits);
      out[1] = flip_if(sx ? kPi : 0.0, sy);
      return 0;
    }
    // Rescale: above 2^1021 by 1/8 (squares stay finite), subnormals by 2^64.
    const double scale = e_big == 0 ? 0x1p64 : 0.125;
    k = e_big == 0 ? -64 : 3;
    big = bits(f64_from_bits(big) * scale);
    small = bits(f64_from_bits(small) * scale);
    e_big = big >> 52;
  }

  // Normalise by 2^-e: Mn in [1, 2), 0 <= mn <= Mn.
  const int64_t e = static_cast<int64_t>(e_big) - 1023;
  const double mbig = f64_from_bits(big - (static_cast<uint64_t>(e) << 52));
  const double two_m_e = f64_from_bits(0x7fe0000000000000ull - (e_big << 52));
  const double msmall = fma(f64_from_bits(small), two_m_e, 0.0);

  // q = mn / Mn from a refined single-precision reciprocal.
  const double r0 = static_cast<double>(1.0f / static_cast<float>(mbig));
  const double eps = fma(-mbig, r0, 1.0);
  const double w = fma(eps, eps, eps);
  const double p = fma(msmall, r0, 0.0);
  const double cq = p * w;
  const double q = fma(msmall, r0, cq);

  // atan(q), then the quadrant and the sign of y.
  const double u = q * q;
  double pa = f64_from_bits(c.atan[0]);
  for (int i = 1; i < NA; ++i) pa = fma(pa, u, f64_from_bits(c.atan[i]));
  const double at = fma(pa, q, q);
  const double base = flip_if((swapped ? kPi2 : 0.0) - (sx ? kPi : 0.0), swapped);
  const double im = flip_if(at + base, (sy != sx) != swapped);

  // f = |z'|^2 - 1 with exact squares.
  const double s = fma(mbig, mbig, msmall * msmall);  // [1, 8)
  const uint64_t j = (bits(s) - 0x3fe0000000000000ull) >> 53;  // 0 or 1
  const double half_j = f64_from_bits(0x3ff0000000000000ull - (j << 52));
  const double mb = mbig * half_j;
  const double ms = msmall * half_j;
  const double n = static_cast<double>(e + k + static_cast<int64_t>(j));
  const double ah = mb * mb;
  const double al = fma(mb, mb, -ah);
  const double bh = ms * ms;
  const double bl = fma(ms, ms, -bh);
  const double h = ah + bh;
  const double err = (bl + (bh - (h - ah))) + al;
  const double f = (h - 1.0) + err;

  // 1/2 ln(1 + f) + n ln2.
  double ql = f64_from_bits(c.log[0]);
  for (int i = 1; i < NL; ++i) ql = fma(ql, f, f64_from_bits(c.log[i]));
  const double l = fma(ql, f, fma(f, 0.5, 0.0));
  const double re = fma(n, kLn2, l);

  out[0] = re;
  out[1] = im;
  return 0;
}

CRUX_SCALAR_INLINE int ln_z_ep_gen_body(const std::complex<double>* a, std::complex<double>* r) { return ln_z(kEp, a, r); }
CRUX_SCALAR_INLINE int ln_z_la_gen_body(const std::complex<double>* a, std::complex<double>* r) { return ln_z(kLa, a, r); }

}  // namespace
}  // namespace ln_z_method

namespace impl {
using ln_z_method::ln_z_ep_gen_body;
using ln_z_method::ln_z_la_gen_body;
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
