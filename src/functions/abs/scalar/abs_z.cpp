// Modulus of a complex double.
//
// Fast path (sum of squares s in [2^-67, 2^66 (1 + 2^-20)]): a float
// reciprocal square root r0 of s, then the Taylor series of (1 + e)^(-1/2)
// in the relative error e = s r0^2 - 1: two terms for ep, four for la, five
// for ha, whose s is a double-length sum of squares from split parts.
//
// Slow path (everything else; identical for every accuracy): non-finite and
// zero parts are settled first; otherwise both parts are scaled by a power
// of two sigma, split (Veltkamp, 2^27 + 1) so the sum of squares S is formed
// exactly as Shi + Slo, and sqrt(S) comes from a seed of the table (indexed
// by the exponent parity and the top eight fraction bits of S) refined by
// three Goldschmidt steps and one correction with the residual
// S - H^2.  The result is scaled back by 2^h sigma^-1.
//
// Measured maximum error (tools/accuracy against MPFR,
// docs/measurements/accuracy.txt): ep and la 1.11 ulp (51.9 correct bits for
// ep), ha 0.92 ulp.
#include "functions/abs/scalar/abs_scalar.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace impl {
namespace {

// One copy per functor, as each device image carries its own.
const _zop_dp_union_t __zabs_ep__trxdHypotHATab[517] = {
#include "functions/abs/scalar/abs_z_seed_table.inc"
};
const _zop_dp_union_t __zabs_la__trxdHypotHATab[517] = {
#include "functions/abs/scalar/abs_z_seed_table.inc"
};
const _zop_dp_union_t __zabs_ha__trxdHypotHATab[517] = {
#include "functions/abs/scalar/abs_z_seed_table.inc"
};

constexpr double kSplitter = 134217729.0;  // 2^27 + 1

inline uint32_t exp_field(double x) { return static_cast<uint32_t>((bits(x) >> 52) & 0x7FFu); }

// x = hi + lo with hi holding the top 26 significand bits.
inline void split(double x, double& hi, double& lo) {
  const double u = fma(x, kSplitter, 0.0);
  const double w = fma(u, 1.0, -x);
  hi = fma(u, 1.0, -w);
  lo = fma(x, 1.0, -hi);
}

}  // namespace

double abs_z_slow(double a, double b, const _zop_dp_union_t* table) {
  const uint64_t A = bits(a) & 0x7FFFFFFFFFFFFFFFull, B = bits(b) & 0x7FFFFFFFFFFFFFFFull;
  constexpr uint64_t kInf = 0x7FF0000000000000ull;
  if (A >= kInf) {
    if (B < kInf) return a * a;   // a non-finite, b finite: inf or NaN
    if (A == kInf) return a * a;  // a infinite wins
    if (B == kInf) return b * b;  // b infinite wins over a NaN
    return a * b;                 // both NaN
  }
  if (B >= kInf) return b * b;
  if (A == 0 && B == 0) return 0.0;

  const double M = f64_from_bits(A >= B ? A : B), m = f64_from_bits(A >= B ? B : A);
  const int32_t E = static_cast<int32_t>(exp_field(M));
  // sigma = 2^(1025-E) puts sigma*M in [4, 8); for E < 25 that would
  // overflow, so 2^(1002-E) instead.
  const int32_t k = E < 25 ? -E - 23 : -E;
  const double sigma = f64_from_bits(static_cast<uint64_t>(static_cast<uint32_t>(k) & 0x7FFu) << 52);
  const double X = M * sigma, Y = m * sigma;

  double Xh, Xl, Yh, Yl;
  split(X, Xh, Xl);
  if (exp_field(X) - exp_field(Y) > 6u) {
    Yh = 0.0;
    Yl = Y;
  } else {
    split(Y, Yh, Yl);
  }
  const double Shi = Xh * Xh + Yh * Yh;
  const double Slo = Yh * Yl + (Xl * (X + Xh) + Yl * Y);
  const double S = Shi + Slo;

  const int32_t Es = static_cast<int32_t>(exp_field(S)) - 1023;
  const int32_t p = Es & 1;
  const int32_t h = Es >> 1;
  const double F = f64_from_bits((bits(S) & 0x800FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
  const double T0 = table[p * 256 + static_cast<int32_t>((bits(S) >> 44) & 0xFFu)].d;
  const double T1 = table[514 + p].d;

  // x -> sqrt(F 2^p), g -> 1/(2x).
  double x = (T1 * F) * T0;
  double g = T0 * 0.5;
  for (int step = 0; step < 3; ++step) {
    const double r = 0.5 - x * g;
    g = r * g + g;
    x = r * x + x;
  }
  double Hh, Hl;
  split(x, Hh, Hl);
  const double J = f64_from_bits((static_cast<uint64_t>(static_cast<int64_t>(1023 - (Es & 0x7FE))) << 52) &
                                 0x7FF0000000000000ull);  // 2^(-2h)
  const double rho = Slo * J + (((Shi * J - Hh * Hh) - 2.0 * Hh * Hl) - Hl * Hl);
  const double R = rho * g + x;
  const double two_h = f64_from_bits(static_cast<uint64_t>(static_cast<int64_t>(h + 1023)) << 52);
  const double sigma_inv =
      f64_from_bits((static_cast<uint64_t>(static_cast<int64_t>(2046 - k)) << 52) & 0x7FF0000000000000ull);
  return (R * two_h) * sigma_inv;
}

double abs_z_slow_ep(double a, double b) { return abs_z_slow(a, b, __zabs_ep__trxdHypotHATab); }
double abs_z_slow_la(double a, double b) { return abs_z_slow(a, b, __zabs_la__trxdHypotHATab); }
double abs_z_slow_ha(double a, double b) { return abs_z_slow(a, b, __zabs_ha__trxdHypotHATab); }

}  // namespace impl

int abs_z_ep_gen(const std::complex<double>* in, double* out) {
  return impl::abs_z_ep_gen_body(in, out);
}
int abs_z_la_gen(const std::complex<double>* in, double* out) {
  return impl::abs_z_la_gen_body(in, out);
}
int abs_z_ha_gen(const std::complex<double>* in, double* out) {
  return impl::abs_z_ha_gen_body(in, out);
}

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
