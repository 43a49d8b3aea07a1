// Double-precision ha sine and cosine: reduction and polynomials both share.
//
// Reduction to r + rt, |r + rt| <= about pi/4, and the quadrant count N:
// below 2^20 Cody-Waite by pi/2 (a shifter with unit 0.5 rounds |x|/pi to
// N/2; pi in three parts, the rounding errors of the last two subtractions
// collected in rt); from 2^20 on Payne-Hanek: 192 bits of 1/(2pi) from the
// 1216-bit table (a window of seven words at the exponent's bit position)
// times the 53-bit significand, from 32x32 -> 64-bit products with explicit
// carries; the top two bits are the quadrant, the 158 below the fraction of
// 2|x|/pi, rounded to the nearer quadrant, normalised, and multiplied by a
// 64-bit fixed-point pi/4; r + rt is that product exactly.
// Polynomials: cos = 1 - r^2/2 + r^4*Pc(r^2) and sin = r + r^3*Ps(r^2), Pc and
// Ps of degree 5, with 1 - r^2/2 as an exact head-and-tail pair and the tail
// rt entering each to first order. The quadrant picks the value and sign.
#pragma once

#include "functions/trig/trig_tables.hpp"
#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace trig_d_ha {
namespace {

using impl::bits;
using impl::f64_from_bits;
using impl::fma;

constexpr double kInvPi = f64_from_bits(0x3fd45f306dc9c883ull);
constexpr double kShifter51 = f64_from_bits(0x4328000000000000ull);  // 1.5 * 2^51, ulp 0.5
constexpr double kMinusShifter51 = f64_from_bits(0xc328000000000000ull);
constexpr double kMinusP1 = f64_from_bits(0xc00921fb54442d18ull);
constexpr double kMinusP2 = f64_from_bits(0xbca1a62633000000ull);
constexpr double kMinusP3 = f64_from_bits(0xbaa45c06e0e68948ull);
constexpr uint64_t kModerateLast = 0x412fffffffffffffull;  // largest double below 2^20
constexpr uint64_t kInfBits = 0x7ff0000000000000ull;

// Coefficients from the highest term down: the cosine's r^14 .. r^4, the
// sine's r^13 .. r^3.
constexpr uint64_t kCosCoef[6] = {0xbda8f9f637c8424cull, 0x3e21ee9ccb7c6dbfull, 0xbe927e4f7d8e4bf3ull,
                                  0x3efa01a019c687a9ull, 0xbf56c16c16c14e4aull, 0x3fa555555555554bull};
constexpr uint64_t kSinCoef[6] = {0x3de5d877cbbe8daaull, 0xbe5ae5e382f0f31cull, 0x3ec71de35310c44bull,
                                  0xbf2a01a019ba9d47ull, 0x3f8111111110f3e0ull, 0xbfc5555555555543ull};

struct Reduced {
  double r, rt;
  uint32_t N;
};

// Horner chain of one coefficient set; use_sin picks the sine set.
inline double chain(double z, bool use_sin) {
  double p = f64_from_bits(use_sin ? kSinCoef[0] : kCosCoef[0]);
  for (int i = 1; i < 6; ++i) p = fma(z, p, f64_from_bits(use_sin ? kSinCoef[i] : kCosCoef[i]));
  return p;
}

// cos(r + rt) from q = Pc(z)*z.
inline double cos_value(double r, double rt, double z, double q) {
  const double h = fma(-r, r, 2.0);
  const double eh = fma(r, r, h + (-2.0));
  const double u = fma(eh, 0.5, r * rt);
  const double v = fma(z, q, -u);
  return fma(h, 0.5, v);
}

// Moderate-path reduction of a = |x| < 2^20.
inline Reduced moderate(double a) {
  const double m = fma(a, kInvPi, kShifter51);
  const uint32_t N = static_cast<uint32_t>(bits(m));
  const double n = m + kMinusShifter51;
  const double r1 = fma(n, kMinusP1, a);
  const double r2 = fma(n, kMinusP2, r1);
  const double r = fma(n, kMinusP3, r2);
  const double rt = fma(n, kMinusP2, r1 - r2) + fma(n, kMinusP3, r2 - r);
  return {r, rt, N};
}

// Payne-Hanek reduction of a = |x|, 2^20 <= a <= the largest double.
inline Reduced payne_hanek(double a) {
  const uint64_t ua = bits(a);
  const uint32_t e = static_cast<uint32_t>(ua >> 52);
  const uint64_t H = ((ua >> 32) & 0xfffff) | 0x100000;
  const uint64_t L = ua & 0xffffffff;
  const uint32_t j = e - 1011u;
  const uint32_t i = (j >> 5) < 32u ? j >> 5 : 32u;
  const uint32_t b = j & 31u;
  uint64_t W[6];
  for (uint32_t k = 0; k < 6; ++k) {
    const uint32_t hi = impl::kInv2PiWordsHa[i + k];
    const uint32_t lo = impl::kInv2PiWordsHa[i + k + 1];
    W[k] = b != 0 ? static_cast<uint32_t>((hi << b) | (lo >> ((32u - b) & 31u))) : hi;
  }
  const uint64_t lw4 = L * W[4], hw5 = H * W[5];
  const uint64_t A = lw4 + hw5;
  const uint64_t ca = A < lw4;
  const uint64_t hw4 = H * W[4];
  const uint64_t B0 = L * W[3] + (ca << 32);
  const uint64_t B = B0 + hw4;
  const uint64_t cb1 = B < hw4;
  const uint64_t B1 = B + (A >> 32);
  const uint64_t cb2 = B1 < B;
  const uint64_t lw2 = L * W[2];
  const uint64_t G = lw2 + H * W[3];
  const uint64_t cg = G < lw2;
  const uint64_t D = B1 + (G << 32);
  const uint64_t cd = D < B1;
  const uint64_t Hi = L * W[1] + ((L * W[0]) << 32) + cb1 + cb2 + H * W[2] + ((H * W[1]) << 32) + (cg << 32) +
                      (G >> 32) + cd;

  uint32_t q = static_cast<uint32_t>(Hi >> 62);
  uint64_t F0 = (Hi << 2) | (D >> 62);
  uint64_t F1 = (D << 2) | ((A >> 30) & 3);
  uint64_t F2 = A << 34;
  const uint64_t neg = F0 >> 63;
  const uint64_t flip = 0ull - neg;
  F0 ^= flip;
  F1 ^= flip;
  F2 ^= flip;
  q += static_cast<uint32_t>(neg);

  // Normalise: shift left until the top bit of F0 is set (F0 is never 0 here).
  const uint32_t sh = F0 != 0 ? static_cast<uint32_t>(__builtin_clzll(F0)) : 0u;
  if (sh != 0) {
    F0 = (F0 << sh) | (F1 >> (64u - sh));
    F1 = (F1 << sh) | (F2 >> (64u - sh));
  }
  const int32_t J = -66 - static_cast<int32_t>(sh);

  const uint64_t Fh = F0 >> 32, Fl = F0 & 0xffffffff;
  const uint64_t K = Fh * 0xc90fdaa2ull + ((Fh * 0x2168c235ull + Fl * 0xc90fdaa2ull) >> 32);
  const bool top = (K >> 63) != 0;
  const uint64_t Kp = top ? K >> 1 : K;
  const int32_t E = J + (top ? 4 : 3);
  const uint64_t sign = neg << 63;
  const double r = f64_from_bits(((static_cast<uint64_t>(E + 1084) << 52) + ((Kp + 512) >> 10)) ^ sign);
  const int32_t low = static_cast<int32_t>(Kp & 0x3ff) - static_cast<int32_t>((Kp & 0x200) << 1);
  const double rt = static_cast<double>(low) * f64_from_bits((static_cast<uint64_t>(E + 1023) << 52) | sign);
  return {r, rt, q};
}

// The two candidate values of a large-path reduction: both chains in full.
inline void large_values(const Reduced& d, double* vc, double* vs) {
  const double z = d.r * d.r;
  const double pc = chain(z, false);
  *vc = cos_value(d.r, d.rt, z, pc * z);
  const double ps = chain(z, true);
  *vs = fma(z * d.r, ps, d.rt) + d.r;
}

// The moderate path's value: the set chosen by the parity of N before one
// chain (kSine swaps the roles); returns the unsigned value.
template <bool kSine>
inline double moderate_value(const Reduced& d) {
  const double z = d.r * d.r;
  const bool odd = (d.N & 1u) != 0;
  const bool use_sin = kSine ? !odd : odd;
  const double q = chain(z, use_sin) * z;
  const double vc = cos_value(d.r, d.rt, z, q);
  const double vs = fma(d.r, q, d.rt) + d.r;
  return use_sin ? vs : vc;
}

}  // namespace
}  // namespace trig_d_ha
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
