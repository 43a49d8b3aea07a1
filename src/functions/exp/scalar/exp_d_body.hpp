// Double-precision exponential, e^x, three methods of one shape.
//
// Each method rounds x*log2(e) (or a multiple of it) to a grid with a
// shifter, reduces x by that multiple of ln2, evaluates a polynomial for
// e^r - 1 and builds the power of two directly in the bits of the shifted
// value:
//  - "ep": nearest integer N in float arithmetic from x rounded to float,
//    one-part ln2, degree-6 polynomial with a small constant term; 2^N by shift.
//  - "la": nearest multiple of 1/32 in float arithmetic, two-part ln2,
//    degree-5 polynomial; 2^(j/32) from a 32-entry table whose entries carry
//    their own index, so a single XOR inserts fraction and exponent.
//  - "ha": nearest multiple of 1/2 in double arithmetic, two-part ln2,
//    degree-9 polynomial; odd half steps take sqrt(2) from constants, with a
//    constant term depending on the parity that corrects its rounding.
// Arguments beyond about +-708.4 share one path: the scale is shifted by
// 2^-+128 and restored by a final multiplication, which rounds overflow to
// +inf and underflow gradually; the status then follows from the result
// (underflow below 2^-1022, overflow at +inf). |x| >= 754.14 saturates.
//
// Measured maximum error (tools/accuracy against MPFR,
// docs/measurements/accuracy.txt): ep 1.69e7 ulp (28.0 correct bits), la 1.59
// ulp (gen and nolut), ha 0.88 ulp.
//
// Main pass (internal/two_pass.hpp): each method with its large-argument
// test turned into the flag (kMainOnly); flagged elements run the full body.
//
// Inline bodies: impl::<variant>_body, which the kernel loops inline; the
// exported functors (exp_d.cpp) call them.  Everything here has internal
// linkage, so each including translation unit (each functor source, and
// so each device image) holds its own copy of the tables.
#pragma once

#include "internal/numeric.hpp"
#include "internal/prelude.hpp"
#include "internal/two_pass.hpp"
#include "functions/exp/scalar/exp_impl.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace exp_d_method {
namespace {

namespace impl {
// The shared helpers (bit access, fused multiply-add, ...) stay visible as impl::.
using namespace ::veld::crux::vm::detail::gpu::zanth::scalar::impl;

// 2^(j/32) for j = 0..31: the fraction field of the rounded value with j
// XORed into fraction bits 47..51 (regenerate: tools/exp/gen_exp_tables.py).
static constexpr _zop_dp_union_t __dexp_la_Tbl_exp[32] = {
#include "functions/exp/scalar/exp_d_la_table.inc"
};
// The table-free variant keeps a copy of its own, so that its device image
// does not share data with the generic one.
static constexpr _zop_dp_union_t __dexp_la_Tbl_exp_nolut[32] = {
#include "functions/exp/scalar/exp_d_la_table.inc"
};

}  // namespace impl

using impl::bits;
using impl::f32_from_bits;
using impl::f64_from_bits;
using impl::f64_from_words;
using impl::fma;
using impl::fmaf;

constexpr double kMinusLn2Hi = -numeric::kLn2D;
constexpr double kMinusLn2Lo = -numeric::kLn2LoD;
constexpr float kLog2EFloat = numeric::kLog2EF;
constexpr double kLog2E = numeric::kLog2ED;
constexpr float kShifterEp = f32_from_bits(0x4B4003FFu);          // 1.5*2^23 + 1023, step 1
constexpr float kShifterLa = f32_from_bits(0x48C07FE0u);          // 1.5*2^18 + 1023, step 1/32
constexpr double kShifterHa = f64_from_bits(0x43280000000007FEull);  // 1.5*2^51 + 1023, step 1/2
constexpr float kMainLimitFloat = f32_from_bits(0x4431195Cu);     // 708.39624 ("ep", "la")
constexpr double kMainLimitHa = f64_from_bits(0x4086232A00000000ull);  // 708.3955078125
constexpr uint32_t kSaturationHigh = 0x40879127u;                 // |x| >= 754.14404296875
constexpr double kMinNormal = f64_from_bits(0x0010000000000000ull);
constexpr double kTwoP128 = f64_from_bits(0x47F0000000000000ull);
constexpr double kTwoM128 = f64_from_bits(0x37F0000000000000ull);

// "ha": constant term by parity (KODD - KEVEN is the relative error of the
// rounded sqrt(2)) and the masks that write sqrt(2) for odd half steps.
constexpr uint32_t kEvenTermHigh = 0x3C6E51C5u;
constexpr uint32_t kOddTermFlip = 0x80E182ABu;
constexpr uint32_t kSqrt2HighMask = numeric::kSqrt2HighMaskD;
constexpr uint32_t kSqrt2Low = numeric::kSqrt2LowD;

// Scale that shifts the exponent by -128 (x > 0) or +128 (x < 0) inside the
// high word, then restores it with one final product.
CRUX_SCALAR_INLINE int large_argument(double x, uint32_t hi, uint32_t lo, double p, double* y) {
  const bool positive = !impl::sign_bit(x);
  double r;
  if ((impl::high_word(x) & 0x7FFFFFFFu) < kSaturationHigh) {
    const uint32_t hi2 = hi + (positive ? 0xF8000000u : 0x08000000u);
    const double s = f64_from_words(hi2, lo);
    r = fma(s, p, s) * (positive ? kTwoP128 : kTwoM128);
  } else {
    r = positive ? __builtin_inf() : 0.0;
  }
  *y = r;
  const int code = (r < kMinNormal) ? 4 : (r == __builtin_inf() ? 3 : 0);
  return impl::status_from_code(code);
}

// With kMainOnly the methods store the main-range result and return whether
// the argument is beyond it (the full body's branch, as a flag), or a NaN: a
// NaN argument meets NaNs of its own making inside the method, and which
// payload an operation passes on depends on the operand order the compiler
// picks, which differs between vectorised and scalar code; the full body
// keeps the functor's choice.
template <bool kMainOnly = false>
CRUX_SCALAR_INLINE int exp_d_ep(const double* in, double* out) {
  constexpr double c6 = f64_from_bits(0x3F56DD9818211AF0ull);
  constexpr double c5 = f64_from_bits(0x3F8126FABABD1CF2ull);
  constexpr double c4 = f64_from_bits(0x3FA55541C4C8CB89ull);
  constexpr double c3 = f64_from_bits(0x3FC55540432EA07Bull);
  constexpr double c2 = f64_from_bits(0x3FE00000090AA64Aull);
  constexpr double c1 = f64_from_bits(0x3FF000000A208385ull);
  constexpr double c0 = f64_from_bits(0xBDD63F26CCE7780Full);

  const double x = *in;
  const float xf = static_cast<float>(x);
  const float t = fmaf(xf, kLog2EFloat, kShifterEp);
  const uint32_t u = bits(t);                        // 0x4B4003FF + N
  const double n = static_cast<double>(t - kShifterEp);
  const uint32_t hi = u << 20;                       // 1023 + N into sign/exponent
  const uint32_t lo = 0;
  const double s = f64_from_words(hi, lo);
  const double r = fma(kMinusLn2Hi, n, x);
  double q = fma(c6, r, c5);
  q = fma(q, r, c4);
  q = fma(q, r, c3);
  q = fma(q, r, c2);
  q = fma(q, r, c1);
  const double p = fma(q, r, c0);
  const double y = fma(s, p, s);
  if constexpr (kMainOnly) {
    *out = y;
    return !(impl::fabs(xf) <= kMainLimitFloat);  // NaN too: see below
  }
  if (impl::fabs(xf) > kMainLimitFloat) return large_argument(x, hi, lo, p, out);
  *out = y;
  return 0;
}

template <bool kMainOnly = false>
CRUX_SCALAR_INLINE int exp_d_la(const impl::_zop_dp_union_t* tbl, const double* in, double* out) {
  constexpr double c5 = f64_from_bits(0x3F8111175064CCB0ull);
  constexpr double c4 = f64_from_bits(0x3FA5555D88783C48ull);
  constexpr double c3 = f64_from_bits(0x3FC5555555538D19ull);
  constexpr double c2 = f64_from_bits(0x3FDFFFFFFFFD0B99ull);
  constexpr double c1 = 1.0;
  constexpr double c0 = f64_from_bits(0x3C943095E0F2F7D1ull);

  const double x = *in;
  const float xf = static_cast<float>(x);
  const float t = fmaf(xf, kLog2EFloat, kShifterLa);
  const uint32_t u = bits(t);                        // 0x48C07FE0 + N
  const double n = static_cast<double>(t - kShifterLa);  // N/32
  const uint64_t e = tbl[static_cast<uint64_t>(u & 31u)].w;
  // Index bits cancel against the entry's copy; 1023 + floor(N/32) lands in
  // the exponent field.
  const uint32_t hi = (u << 15) ^ static_cast<uint32_t>(e >> 32);
  const uint32_t lo = static_cast<uint32_t>(e);
  const double s = f64_from_words(hi, lo);
  const double r1 = fma(kMinusLn2Hi, n, x);
  const double r = fma(kMinusLn2Lo, n, r1);
  double q = fma(c5, r1, c4);
  q = fma(q, r1, c3);
  q = fma(q, r1, c2);
  q = fma(q, r, c1);
  const double p = fma(q, r, c0);
  const double y = fma(s, p, s);
  if constexpr (kMainOnly) {
    *out = y;
    return !(impl::fabs(xf) <= kMainLimitFloat);  // NaN too: see below
  }
  if (impl::fabs(xf) > kMainLimitFloat) return large_argument(x, hi, lo, p, out);
  // A NaN argument gives itself rounded to float and back (quiet, sign and
  // leading payload kept).  The computation above meets two NaNs in its
  // last fma, this one and the table's bits XORed into the scale, and which
  // one an fma passes on depends on the operand order the compiler picks
  // for an instruction set; this is the one the method has given here.
  *out = (x != x) ? static_cast<double>(xf) : y;
  return 0;
}

template <bool kMainOnly = false>
CRUX_SCALAR_INLINE int exp_d_ha(const double* in, double* out) {
  constexpr double c9 = f64_from_bits(0x3EC722BCCC270959ull);
  constexpr double c8 = f64_from_bits(0x3EFA072E44B58159ull);
  constexpr double c7 = f64_from_bits(0x3F2A019F7560FBA3ull);
  constexpr double c6 = f64_from_bits(0x3F56C16B8144BD5Bull);
  constexpr double c5 = f64_from_bits(0x3F811111111AC486ull);
  constexpr double c4 = f64_from_bits(0x3FA55555556228CEull);
  constexpr double c3 = f64_from_bits(0x3FC5555555555462ull);
  constexpr double c2 = f64_from_bits(0x3FDFFFFFFFFFFE76ull);
  constexpr double c1 = 1.0;

  const double x = *in;
  const double t = fma(x, kLog2E, kShifterHa);
  const double n = t - kShifterHa;                   // N/2, exact
  const uint32_t u = impl::low_word(t);              // 0x7FE + N
  double r = fma(kMinusLn2Hi, n, x);
  r = fma(kMinusLn2Lo, n, r);
  const uint32_t odd = 0u - (u & 1u);
  double q = fma(c9, r, c8);
  q = fma(q, r, c7);
  q = fma(q, r, c6);
  q = fma(q, r, c5);
  q = fma(q, r, c4);
  q = fma(q, r, c3);
  q = fma(q, r, c2);
  q = fma(q, r, c1);
  const double k = f64_from_words((odd & kOddTermFlip) ^ kEvenTermHigh, 0u);
  const double p = fma(q, r, k);
  const uint32_t hi = (u << 19) ^ (odd & kSqrt2HighMask);
  const uint32_t lo = odd & kSqrt2Low;
  const double s = f64_from_words(hi, lo);
  const double y = fma(s, p, s);
  if constexpr (kMainOnly) {
    *out = y;
    return !(impl::fabs(x) < kMainLimitHa);  // NaN too: see below
  }
  if (impl::fabs(x) < kMainLimitHa || x != x) {
    *out = y;
    return 0;
  }
  return large_argument(x, hi, lo, p, out);
}

CRUX_SCALAR_INLINE int exp_d_ep_gen_body(const double* in, double* out) { return exp_d_ep(in, out); }
CRUX_SCALAR_INLINE int exp_d_la_gen_body(const double* in, double* out) { return exp_d_la(impl::__dexp_la_Tbl_exp, in, out); }
CRUX_SCALAR_INLINE int exp_d_la_nolut_body(const double* in, double* out) { return exp_d_la(impl::__dexp_la_Tbl_exp_nolut, in, out); }
CRUX_SCALAR_INLINE int exp_d_ha_gen_body(const double* in, double* out) { return exp_d_ha(in, out); }
CRUX_SCALAR_INLINE int exp_d_ep_main(const double* in, double* out) { return exp_d_ep<true>(in, out); }
CRUX_SCALAR_INLINE int exp_d_la_gen_main(const double* in, double* out) {
  return exp_d_la<true>(impl::__dexp_la_Tbl_exp, in, out);
}
CRUX_SCALAR_INLINE int exp_d_la_nolut_main(const double* in, double* out) {
  return exp_d_la<true>(impl::__dexp_la_Tbl_exp_nolut, in, out);
}
CRUX_SCALAR_INLINE int exp_d_ha_main(const double* in, double* out) { return exp_d_ha<true>(in, out); }

}  // namespace
}  // namespace exp_d_method

namespace impl {
using exp_d_method::exp_d_ep_gen_body;
using exp_d_method::exp_d_la_gen_body;
using exp_d_method::exp_d_la_nolut_body;
using exp_d_method::exp_d_ha_gen_body;
CRUX_SCALAR_MAIN_PASS(exp_d_ep_gen_body, exp_d_method::exp_d_ep_main)
CRUX_SCALAR_MAIN_PASS(exp_d_la_gen_body, exp_d_method::exp_d_la_gen_main)
CRUX_SCALAR_MAIN_PASS(exp_d_la_nolut_body, exp_d_method::exp_d_la_nolut_main)
CRUX_SCALAR_MAIN_PASS(exp_d_ha_gen_body, exp_d_method::exp_d_ha_main)
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
