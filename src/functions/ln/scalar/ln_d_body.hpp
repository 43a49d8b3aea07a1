// Natural logarithm of one double (levels ep, la, ha; features gen and nolut).
//
// Main path (positive normal finite x): the significand md, scaled into
// [2^-10, 2^-9), gets an integer reciprocal rr = round(1/md) in [512, 1024]
// from one single-precision division; r = md*rr - 1 is exact with |r| < 2^-10.
// ln(1 + r) = r + r^2 * q(r), q of degree 1 (ep) or 3 (la, ha). A 513-entry
// table holds -ln(rr/512) or -ln(rr/1024), whichever is smaller, and the
// exponent is adjusted to match (ep, la: one ln2 term); ha instead reads
// head/tail pairs that already contain -1023*ln2 and adds the biased exponent
// times a two-part ln2 with a compensated final sum.
//
// Special path: zeros give -inf (singularity), negative numbers and -inf a
// quiet NaN (domain error), +inf and NaN pass through x*x. Positive subnormals
// are scaled by 2^60 and evaluated through a 65-row table of reciprocals
// 1/(1 + j/64) with head/tail logarithms and a degree-8 polynomial.
//
// The main pass (internal/two_pass.hpp) computes the main path alone and
// flags every other input for the full body. Its one table read per element
// (ha: one row of two) uses a 64-bit index; the split point's exponent choice
// is arithmetic, neither a branch nor a second table read.
//
// The nolut functors compute exactly what the gen functors compute; every
// functor reads its own copies of the data.
//
// Measured maximum error (tools/accuracy against MPFR,
// docs/measurements/accuracy.txt): ep 2.08e6 ulp (31.0 correct bits), la 1.53
// ulp, ha 0.70 ulp (gen and nolut alike).
//
// Inline bodies: impl::<variant>_body, which the kernel loops inline; the
// exported functors (ln_d.cpp) call them.  Everything here has internal
// linkage, so each including translation unit (each functor source, and
// so each device image) holds its own copy of the tables.
#pragma once

#include "internal/prelude.hpp"
#include "internal/two_pass.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace ln_d_method {
namespace {

namespace impl {
// The shared helpers (bit access, fused multiply-add, ...) stay visible as impl::.
using namespace ::veld::crux::vm::detail::gpu::zanth::scalar::impl;

struct internal_dln_ep_data_t {
  double log_pairs[513][2];     // -1022 ln2 - ln(rr/512) as head/tail, ha
  double log_table[513];        // -ln(rr/512) or -ln(rr/1024), ep and la
  double poly[4];               // coefficients of r^5 ... r^2
  uint64_t significand_mask;
  uint64_t scaled_exponent;     // exponent field of 2^-10
  double smallest_normal;
  double largest_finite;
  uint64_t high_mask;           // not used by the logarithm
  double one;                   // not used by the logarithm
  double ln2_hi;                // H: ln2 to 36 bits, Eraw*H is exact
  double ln2_lo;                // Lo
  double split_point;           // rr above it uses -ln(rr/1024)
  double exponent_bias[2];
  double ln2;
  double signed_pairs[3][2];    // not used by the logarithm
};

// One copy of the data per functor (equal content).
static constexpr internal_dln_ep_data_t internal_dln_ep_data =
#include "ln_d_data.inc"
    ;
static constexpr internal_dln_ep_data_t internal_dln_la_data =
#include "ln_d_data.inc"
    ;
static constexpr internal_dln_ep_data_t internal_dln_ha_data =
#include "ln_d_data.inc"
    ;
static constexpr internal_dln_ep_data_t internal_dln_ep_nolut_data =
#include "ln_d_data.inc"
    ;
static constexpr internal_dln_ep_data_t internal_dln_la_nolut_data =
#include "ln_d_data.inc"
    ;

// 65 rows {rcp_j, hi_j, lo_j} and the constants of the subnormal path
// (regenerate with tools/ln/gen_ln_tables.py).
static constexpr double __dln_ep_CoutTab[210] = {
#include "tables/ln_f64_cout_tab.inc"
};
static constexpr double __dln_la_CoutTab[210] = {
#include "tables/ln_f64_cout_tab.inc"
};
static constexpr double __dln_ha_CoutTab[210] = {
#include "tables/ln_f64_cout_tab.inc"
};
static constexpr double __dln_ep_nolut_CoutTab[210] = {
#include "tables/ln_f64_cout_tab.inc"
};
static constexpr double __dln_la_nolut_CoutTab[210] = {
#include "tables/ln_f64_cout_tab.inc"
};

}  // namespace impl

using impl::bits;
using impl::f64_from_bits;
using impl::fma;
using impl::internal_dln_ep_data_t;

// Positions of the constants behind the 65 rows.
constexpr int kLn2Hi = 195;
constexpr int kLn2Lo = 196;
constexpr int kIndexShift = 197;  // 2^46 + 1: m + it rounds m to 1/64
constexpr int kSplit = 198;       // 2^21: m + it - it rounds m to 2^-31
constexpr int kTwo60 = 200;       // scales subnormals to normal
constexpr int kOne = 202;
constexpr int kPoly = 203;        // -0.5, 1/3, ..., -0.1250214602960357 (lowest degree first)

enum class Level { ep, la, ha };

// Logarithm of a positive normal double xs = x * 2^-adj through the table.
CRUX_SCALAR_INLINE double ln_d_table(double xs, int adj, const double* tab) {
  const uint64_t ub = bits(xs);
  const int e = static_cast<int>((ub >> 52) & 0x7ffu) - 1023 + adj;
  const double ef = static_cast<double>(e);
  const double e_hi = ef * tab[kLn2Hi];
  const double e_lo = ef * tab[kLn2Lo];
  const double m = f64_from_bits((ub & 0x000fffffffffffffull) | 0x3ff0000000000000ull);  // [1, 2)
  const uint64_t j = bits(m + tab[kIndexShift]) & 0x7fu;                                  // nearest 64*(m-1)
  const double rcp = tab[3 * j];
  const double a = e_hi + tab[3 * j + 1];
  const double b = e_lo + tab[3 * j + 2];
  const double mh = (m + tab[kSplit]) - tab[kSplit];  // m to a multiple of 2^-31
  const double ml = m - mh;
  const double d1 = rcp * mh - tab[kOne];  // exact
  const double d2 = rcp * ml;
  const double r = d1 + d2;
  double q = tab[kPoly + 6] * r + tab[kPoly + 5];
  for (int i = 4; i >= 0; --i) q = q * r + tab[kPoly + i];
  const double s = (q * r) * r;
  return (a + d1) + ((b + d2) + s);
}

// Every input that is not positive, normal and finite. Sets the error code.
CRUX_SCALAR_INLINE double ln_d_special(double x, const double* tab, int& code) {
  const uint64_t u = bits(x);
  const uint64_t f = (u >> 52) & 0x7ffu;
  if (f == 0x7ffu) {
    if ((u >> 63) != 0 && (u & 0x000fffffffffffffull) == 0) {  // -inf
      code = 1;
      return f64_from_bits(0x7ff8000000000000ull);
    }
    code = 0;  // +inf stays, a NaN of either sign is quietened
    return x * x;
  }
  double xs = x;
  int adj = 0;
  if (f == 0) {  // zero or subnormal: scale into the normal range
    xs = x * tab[kTwo60];
    adj = -60;
  }
  if (xs > 0.0) {
    code = 0;
    return ln_d_table(xs, adj, tab);
  }
  if (xs == 0.0) {
    code = 2;
    return f64_from_bits(0xfff0000000000000ull);
  }
  code = 1;
  return f64_from_bits(0x7ff8000000000000ull);
}

// The main path up to the table read.
struct ln_d_reduced {
  double r;        // md*rr - 1, exact, |r| < 2^-10
  double s;        // r^2 * q(r)
  double e_raw;    // biased exponent field
  uint64_t k;      // table row, rr - 512
  bool upper;      // rr above the split point: the table holds -ln(rr/1024)
  bool main_path;  // positive, normal and finite (false for NaN)
};

// The biased exponent field of u as a double: the field placed in the
// significand of 2^52 and 2^52 subtracted (exact, and one instruction fewer
// than a 64-bit integer conversion, which AVX2 does not have).
CRUX_SCALAR_INLINE double biased_exponent(uint64_t u) {
  return f64_from_bits((u >> 52) | 0x4330000000000000ull) - 0x1p52;
}

template <Level L>
CRUX_SCALAR_INLINE ln_d_reduced ln_d_reduce(double x, const internal_dln_ep_data_t& d) {
  const uint64_t u = bits(x);
  ln_d_reduced v;
  v.main_path = (x >= d.smallest_normal) & (x <= d.largest_finite);
  const double md = f64_from_bits((u & d.significand_mask) | d.scaled_exponent);  // [2^-10, 2^-9)
  const float rf = 1.0f / static_cast<float>(md);
  // Round to the nearest integer (ties to even): rf is in [512, 1024], where
  // adding 1.5 * 2^23 leaves a unit in the last place of 1.
  const float rrf = (rf + 0x1.8p23f) - 0x1.8p23f;
  const double rr = static_cast<double>(rrf);
  v.r = fma(md, rr, -1.0);  // exact
  v.k = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(rrf)) - 512);
  v.upper = rr > d.split_point;
  v.e_raw = biased_exponent(u);
  const double r2 = v.r * v.r;
  double q;
  if constexpr (L == Level::ep) {
    q = fma(d.poly[2], v.r, d.poly[3]);
  } else {
    q = fma(fma(d.poly[0], v.r, d.poly[1]), r2, fma(d.poly[2], v.r, d.poly[3]));
  }
  v.s = q * r2;
  return v;
}

// ep and la: the exponent term. The reduced argument is the significand or
// half of it, whichever is nearer 1, so the exponent is the field minus 1023
// or minus 1022; subtracting the integer 1 or 0 from the field minus 1022 is
// exact and gives the same bits as subtracting 1023 or 1022 from the field.
static_assert(impl::internal_dln_ep_data.exponent_bias[0] == impl::internal_dln_ep_data.exponent_bias[1] + 1.0,
              "the two exponent biases differ by one");
CRUX_SCALAR_INLINE double ln_d_exponent_term(double e_raw, bool upper, const internal_dln_ep_data_t& d) {
  const double e = (e_raw - d.exponent_bias[1]) - static_cast<double>(static_cast<int32_t>(upper));
  return e * d.ln2;
}

// ha: the compensated sum from the head/tail pair (th, tl) of row k.
CRUX_SCALAR_INLINE double ln_d_ha_sum(double r, double s, double e_raw, double th, double tl,
                                      const internal_dln_ep_data_t& d) {
  const double lh = e_raw * d.ln2_hi;  // exact
  const double ll = e_raw * d.ln2_lo;
  const double big = lh + th;  // exact
  const double b = ll + tl;
  const double sum = big + r;
  const double rl = r - (sum - big);
  return ((b + rl) + s) + sum;
}

template <Level L>
CRUX_SCALAR_INLINE int ln_d(const double* a, double* res, const internal_dln_ep_data_t& d, const double* tab) {
  const double x = *a;
  const ln_d_reduced v = ln_d_reduce<L>(x, d);
  double y;
  if constexpr (L == Level::ha) {
    y = ln_d_ha_sum(v.r, v.s, v.e_raw, d.log_pairs[v.k][0], d.log_pairs[v.k][1], d);
  } else {
    y = ((v.r + v.s) + d.log_table[v.k]) + ln_d_exponent_term(v.e_raw, v.upper, d);
  }
  int code = 0;
  if (!v.main_path) y = ln_d_special(x, tab, code);
  *res = y;
  return impl::status_from_code(code);
}

CRUX_SCALAR_INLINE int ln_d_ep_gen_body(const double* a, double* r) {
  return ln_d<Level::ep>(a, r, impl::internal_dln_ep_data, impl::__dln_ep_CoutTab);
}
CRUX_SCALAR_INLINE int ln_d_la_gen_body(const double* a, double* r) {
  return ln_d<Level::la>(a, r, impl::internal_dln_la_data, impl::__dln_la_CoutTab);
}
CRUX_SCALAR_INLINE int ln_d_ha_gen_body(const double* a, double* r) {
  return ln_d<Level::ha>(a, r, impl::internal_dln_ha_data, impl::__dln_ha_CoutTab);
}
CRUX_SCALAR_INLINE int ln_d_ep_nolut_body(const double* a, double* r) {
  return ln_d<Level::ep>(a, r, impl::internal_dln_ep_nolut_data, impl::__dln_ep_nolut_CoutTab);
}
CRUX_SCALAR_INLINE int ln_d_la_nolut_body(const double* a, double* r) {
  return ln_d<Level::la>(a, r, impl::internal_dln_la_nolut_data, impl::__dln_la_nolut_CoutTab);
}

// The main pass (internal/two_pass.hpp): the main path's result, and whether
// x is off it. The same operations as the body, in the same order.
template <Level L>
CRUX_SCALAR_INLINE int ln_d_main(const double* a, double* res, const internal_dln_ep_data_t& d) {
  const ln_d_reduced v = ln_d_reduce<L>(*a, d);
  if constexpr (L == Level::ha) {
    *res = ln_d_ha_sum(v.r, v.s, v.e_raw, d.log_pairs[v.k][0], d.log_pairs[v.k][1], d);
  } else {
    *res = ((v.r + v.s) + d.log_table[v.k]) + ln_d_exponent_term(v.e_raw, v.upper, d);
  }
  return !v.main_path;
}
CRUX_SCALAR_INLINE int ln_d_ep_gen_main(const double* a, double* r) { return ln_d_main<Level::ep>(a, r, impl::internal_dln_ep_data); }
CRUX_SCALAR_INLINE int ln_d_la_gen_main(const double* a, double* r) { return ln_d_main<Level::la>(a, r, impl::internal_dln_la_data); }
CRUX_SCALAR_INLINE int ln_d_ha_gen_main(const double* a, double* r) { return ln_d_main<Level::ha>(a, r, impl::internal_dln_ha_data); }
CRUX_SCALAR_INLINE int ln_d_ep_nolut_main(const double* a, double* r) {
  return ln_d_main<Level::ep>(a, r, impl::internal_dln_ep_nolut_data);
}
CRUX_SCALAR_INLINE int ln_d_la_nolut_main(const double* a, double* r) {
  return ln_d_main<Level::la>(a, r, impl::internal_dln_la_nolut_data);
}

}  // namespace
}  // namespace ln_d_method

namespace impl {
using ln_d_method::ln_d_ep_gen_body;
using ln_d_method::ln_d_la_gen_body;
using ln_d_method::ln_d_ha_gen_body;
using ln_d_method::ln_d_ep_nolut_body;
using ln_d_method::ln_d_la_nolut_body;
CRUX_SCALAR_MAIN_PASS(ln_d_ep_gen_body, ln_d_method::ln_d_ep_gen_main)
CRUX_SCALAR_MAIN_PASS(ln_d_la_gen_body, ln_d_method::ln_d_la_gen_main)
CRUX_SCALAR_MAIN_PASS(ln_d_ha_gen_body, ln_d_method::ln_d_ha_gen_main)
CRUX_SCALAR_MAIN_PASS(ln_d_ep_nolut_body, ln_d_method::ln_d_ep_nolut_main)
CRUX_SCALAR_MAIN_PASS(ln_d_la_nolut_body, ln_d_method::ln_d_la_nolut_main)
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
