// Complex double-precision exponential, "ep" and "la":
// e^(x + iv) = e^x*(cos v + i sin v).
//
// Fast path for |v| < 2^24 and -708.3955 < x < 1064, in double fused
// multiply-adds: |v| is reduced by multiples of pi/2 with a three-part pi
// ("la" keeps the reduced angle as a double-double), sin and cos come from
// polynomials in rho^2, and e^x from the method of the real "ha" exponential
// (half multiples of ln2, sqrt(2) and a parity-dependent constant term for
// odd steps). The scale is split as 2^(floor(N/2) - Q)*2^Q with Q = 512 for
// large x, so that finite products survive up to x = 1064 and overflow shows
// as +inf in the final product. The quadrant swaps and signs the two parts.
// Everything else, special values included, takes the double slow path.
//
// Measured maximum error (tools/accuracy against MPFR,
// docs/measurements/accuracy.txt): ep 8.81e5 ulp (32.3 correct bits), la 1.87
// ulp (worst part); past x = ln(DBL_MAX) both parts are infinite although the
// exact value may be finite (the method's own overflow limit).
//
// Inline bodies: impl::<variant>_body, which the kernel loops inline; the
// exported functors (exp_z.cpp) call them.  Everything here has internal
// linkage, so each including translation unit (each functor source, and
// so each device image) holds its own copy of the tables.
#pragma once

#include "internal/numeric.hpp"
#include "internal/prelude.hpp"
#include "functions/exp/scalar/exp_complex_slow.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace exp_z_method {
namespace {

using impl::bits;
using impl::f64_from_bits;
using impl::f64_from_words;
using impl::fma;

constexpr double d(uint64_t u) { return f64_from_bits(u); }

constexpr double kXLo = d(0xC086232A00000000ull);    // -708.3955078125
constexpr double kXHi = d(0x4090A00000000000ull);    // 1064
constexpr uint64_t kVLimit = 0x4170000000000000ull;  // 2^24
constexpr double kInvPi = d(0x3FD45F306DC9C883ull);
constexpr double kShifterV = d(0x4328000000000000ull);  // 1.5*2^51, step 1/2
constexpr double kPi1 = numeric::kPiD;
constexpr double kPi2 = d(0x3CA1A62633000000ull);
constexpr double kPi3 = d(0x3AA45C06E0E68948ull);
constexpr double kLog2E = numeric::kLog2ED;
constexpr double kShifterX = d(0x43280000000007FEull);  // 1.5*2^51 + 1023, step 1/2
constexpr double kMinusLn2Hi = -numeric::kLn2D;
constexpr double kMinusLn2Lo = -numeric::kLn2LoD;
constexpr uint32_t kSqrt2HighMask = numeric::kSqrt2HighMaskD;
constexpr uint32_t kSqrt2Low = numeric::kSqrt2LowD;
constexpr uint32_t kEvenTermHigh = 0x3C6E51C5u;
constexpr uint32_t kOddTermFlip = 0x80E182ABu;

constexpr uint64_t kCosEp[5] = {0x3EF9906FFD58BF6Dull, 0xBF56C078624DF59Aull, 0x3FA55553A875B0C5ull,
                                0xBFDFFFFFFBDEE95Eull, 0x3FEFFFFFFFF97C47ull};
constexpr uint64_t kSinEp[4] = {0x3EC6CB78BE9078DDull, 0xBF2A00EE92DFA54Full, 0x3F81111074D2C870ull,
                                0xBFC555555494BF65ull};
constexpr uint64_t kCosLa[6] = {0xBDA8F9F637C8424Cull, 0x3E21EE9CCB7C6DBFull, 0xBE927E4F7D8E4BF3ull,
                                0x3EFA01A019C687A9ull, 0xBF56C16C16C14E4Aull, 0x3FA555555555554Bull};
constexpr uint64_t kSinLa[6] = {0x3DE5D877CBBE8DAAull, 0xBE5AE5E382F0F31Cull, 0x3EC71DE35310C44Bull,
                                0xBF2A01A019BA9D47ull, 0x3F8111111110F3E0ull, 0xBFC5555555555543ull};
constexpr uint64_t kExpEp[6] = {0x3F56C6E420F4874Aull, 0x3F8114F9169558E0ull, 0x3FA55554B928722Cull,
                                0x3FC55554DD3359A1ull, 0x3FE000000005C5BBull, 0x3FF0000000000000ull};
constexpr uint64_t kExpLa[9] = {0x3EC722BCCC270959ull, 0x3EFA072E44B58159ull, 0x3F2A019F7560FBA3ull,
                                0x3F56C16B8144BD5Bull, 0x3F811111111AC486ull, 0x3FA55555556228CEull,
                                0x3FC5555555555462ull, 0x3FDFFFFFFFFFFE76ull, 0x3FF0000000000000ull};

// Horner form c_1*t + c_2, then acc*t + c_k (accumulator as second factor
// when kAccFirst is false).
template <int kN, bool kAccFirst>
CRUX_SCALAR_INLINE double horner(const uint64_t (&c)[kN], double t) {
  double acc = kAccFirst ? fma(d(c[0]), t, d(c[1])) : fma(t, d(c[0]), d(c[1]));
  for (int i = 2; i < kN; ++i) acc = kAccFirst ? fma(acc, t, d(c[i])) : fma(t, acc, d(c[i]));
  return acc;
}

inline int slow_path_z(double x, double v, double* out) {
  double re, im;
  impl::complex_exp_slow_path<false>(x, v, &re, &im);
  out[0] = re;
  out[1] = im;
  const uint64_t ax = bits(x) & 0x7FFFFFFFFFFFFFFFull;
  const uint64_t av = bits(v) & 0x7FFFFFFFFFFFFFFFull;
  constexpr uint64_t kInf = 0x7FF0000000000000ull;
  if (ax == 0 || ax >= kInf || av == 0 || av >= kInf) return 0;
  const bool inf = ((bits(re) & 0x7FFFFFFFFFFFFFFFull) == kInf) || ((bits(im) & 0x7FFFFFFFFFFFFFFFull) == kInf);
  return inf ? impl::status_from_code(3) : 0;
}

template <bool kLa>
CRUX_SCALAR_INLINE int exp_z_fast(const std::complex<double>* a, std::complex<double>* y) {
  const double* in = impl::parts(a);
  double* out = impl::parts(y);
  const double x = in[0];
  const double v = in[1];

  // |v| = n*pi/2 + rho (+ rho_lo).
  const double av = impl::fabs(v);
  const double t2 = fma(av, kInvPi, kShifterV);
  const uint64_t w = bits(t2);
  const double kap = fma(kShifterV, -1.0, t2);  // n/2
  double rho, rho_lo = 0.0;
  if constexpr (!kLa) {
    rho = fma(-kap, kPi1, av);
    rho = fma(-kap, kPi2, rho);
    rho = fma(-kap, kPi3, rho);
  } else {
    const double rho0 = fma(-kap, kPi1, av);
    const double m1 = fma(kap, kPi2, 0.0);
    const double m2 = fma(kap, kPi3, 0.0);
    const double rho1 = fma(m1, -1.0, rho0);
    rho = fma(m2, -1.0, rho1);
    rho_lo = fma(fma(m1, -1.0, fma(rho1, -1.0, rho0)), 1.0, fma(m2, -1.0, fma(rho, -1.0, rho1)));
  }

  // e^x = S*(1 + P)*G.
  const double T = fma(x, kLog2E, kShifterX);
  const uint32_t W = impl::low_word(T);  // 2046 + N
  const double kx = fma(kShifterX, -1.0, T);
  double r = fma(kMinusLn2Hi, kx, x);
  r = fma(kMinusLn2Lo, kx, r);
  const uint32_t Q = ((W + 2u) >> 3) & 0x1FFFFE00u;  // 512 from N >= 2048 on
  const uint32_t hw = (W << 19) - (Q << 20);
  const uint32_t M = 0u - (W & 1u);
  const double S = f64_from_words(hw ^ (M & kSqrt2HighMask), M & kSqrt2Low);
  const double K = f64_from_words((M & kOddTermFlip) ^ kEvenTermHigh, 0u);
  const double G = f64_from_bits(static_cast<uint64_t>(Q + 0x3FFu) << 52);

  double es, ec;
  if constexpr (!kLa) {
    const double z = fma(rho, rho, 0.0);
    const double z3 = fma(z, rho, 0.0);
    const double c = horner<5, false>(kCosEp, z);
    const double s = horner<4, false>(kSinEp, z);
    const double sn = fma(z3, s, rho);
    const double p = horner<6, true>(kExpEp, r);
    const double P = fma(p, r, K);
    const double E = fma(S, P, S);
    es = fma(sn, E, 0.0);
    ec = fma(c, E, 0.0);
  } else {
    const double z = rho * rho;
    const double z3 = fma(z, rho, 0.0);
    const double g = fma(rho, rho_lo, 0.0);
    double cq = horner<6, false>(kCosLa, z);
    cq = cq * z;
    const double sq = horner<6, false>(kSinLa, z);
    const double nz = fma(-rho, rho, 0.0);
    const double ez = fma(rho, rho, nz);   // rounding error of rho^2
    const double c2 = fma(nz, 0.5, fma(z, cq, -fma(ez, 0.5, g)));  // cos - 1
    const double s3 = fma(z3, sq, rho_lo);                         // sin - rho
    const double p = horner<9, true>(kExpLa, r);
    const double P = fma(p, r, K);
    const double srho = fma(S, rho, 0.0);
    const double U = fma(P, s3, s3);
    es = fma(S, rho, fma(srho, P, fma(S, U, 0.0)));
    const double V = fma(P, c2, c2);
    ec = fma(S, fma(P, 1.0, V), S);
  }

  const bool n_odd = (w & 1u) != 0u;
  const double A = (n_odd ? ec : es) * G;  // imaginary magnitude
  const double B = (n_odd ? es : ec) * G;  // real magnitude
  constexpr uint64_t kInf = 0x7FF0000000000000ull;
  const int st = (bits(A) == kInf || bits(B) == kInf) ? impl::status_from_code(3) : 0;
  const uint64_t im_flip = ((w << 62) ^ bits(v)) & 0x8000000000000000ull;
  const uint64_t re_flip = ((w << 62) ^ (w << 63)) & 0x8000000000000000ull;

  const bool fast = (bits(av) < kVLimit) && !(x <= kXLo) && !(x >= kXHi);
  if (!fast) return slow_path_z(x, v, out);
  out[0] = f64_from_bits(bits(B) ^ re_flip);
  out[1] = f64_from_bits(bits(A) ^ im_flip);
  return st;
}

CRUX_SCALAR_INLINE int exp_z_ep_gen_body(const std::complex<double>* a, std::complex<double>* y) { return exp_z_fast<false>(a, y); }
CRUX_SCALAR_INLINE int exp_z_la_gen_body(const std::complex<double>* a, std::complex<double>* y) { return exp_z_fast<true>(a, y); }

}  // namespace
}  // namespace exp_z_method

namespace impl {
using exp_z_method::exp_z_ep_gen_body;
using exp_z_method::exp_z_la_gen_body;
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
