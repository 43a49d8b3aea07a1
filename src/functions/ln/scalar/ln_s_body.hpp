// Natural logarithm of one float (levels ep, la, ha; features gen and nofp64).
//
// Main path (positive normal finite x, chosen by one test on the bit pattern):
// x = 2^e * m with m in [2/3, 4/3), found by subtracting the pattern of 2/3
// and splitting exponent and fraction; with r = m - 1 in [-1/3, 1/3],
// ln(1 + r) = r + r^2 * P(r), P of degree 3 (ep), 7 (la) or 8 (ha), evaluated
// with fused multiply-adds. ep and la add e*ln2 in one fma; ha adds e*ln2 in
// two parts (a 16-bit head and its tail) so the head product is exact.
//
// Special path (everything else): zeros give -inf (singularity), negative
// numbers and -inf a quiet NaN (domain error), +inf and NaN pass through x*x.
// Positive subnormals are scaled by 2^27 and evaluated through a 65-row table
// of reciprocals 1/(1 + j/64) and their logarithms split head/tail, plus a
// degree-8 polynomial in the small remainder.
//
// Both paths are computed for every element and the result is selected
// (compute, then select), so the kernel loops vectorise. The main pass
// (internal/two_pass.hpp) computes the main path alone and flags every other
// input, so block loops run the special path only where it is needed.
//
// The nofp64 functors compute exactly what the gen functors compute; every
// functor reads its own copy of the table.
//
// Measured maximum error (tools/accuracy against MPFR,
// docs/measurements/accuracy.txt): ep 1568 ulp (12.4 correct bits), la 1.21
// ulp, ha 1.00 ulp (one float a hair above 1 ulp): every float, gen and
// nofp64 alike.
//
// Inline bodies: impl::<variant>_body, which the kernel loops inline; the
// exported functors (ln_s.cpp) call them.  Everything here has internal
// linkage, so each including translation unit (each functor source, and
// so each device image) holds its own copy of the tables.
#pragma once

#include "internal/numeric.hpp"
#include "internal/prelude.hpp"
#include "internal/two_pass.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace ln_s_method {
namespace {

namespace impl {
// The shared helpers (bit access, fused multiply-add, ...) stay visible as impl::.
using namespace ::veld::crux::vm::detail::gpu::zanth::scalar::impl;

// 65 rows {rcp_j, hi_j, lo_j} and the constants of the subnormal path
// (regenerate with tools/ln/gen_ln_tables.py).
static constexpr float __sln_ep_CoutTab[210] = {
#include "tables/ln_f32_cout_tab.inc"
};
static constexpr float __sln_la_CoutTab[210] = {
#include "tables/ln_f32_cout_tab.inc"
};
static constexpr float __sln_ha_CoutTab[210] = {
#include "tables/ln_f32_cout_tab.inc"
};
static constexpr float __sln_ep_nofp64_CoutTab[210] = {
#include "tables/ln_f32_cout_tab.inc"
};
static constexpr float __sln_la_nofp64_CoutTab[210] = {
#include "tables/ln_f32_cout_tab.inc"
};
static constexpr float __sln_ha_nofp64_CoutTab[210] = {
#include "tables/ln_f32_cout_tab.inc"
};

}  // namespace impl

using impl::bits;
using impl::f32_from_bits;
using impl::fmaf;

// Positions of the constants behind the 65 rows.
constexpr int kLn2Hi = 195;     // 0x3f317200, 16 significant bits
constexpr int kLn2Lo = 196;     // 0x35bfbe8e
constexpr int kIndexShift = 197;  // 131073.0: m + it rounds m to 1/64
constexpr int kSplit = 198;     // 8192.0: m + it - it rounds m to 2^-10
constexpr int kTwo27 = 200;     // scales subnormals to normal
constexpr int kOne = 202;
constexpr int kPoly = 203;      // -0.5, 1/3, ..., -0.125021458 (lowest degree first)

// Main-path coefficients c_n ... c_2 (highest degree first).
constexpr float kEpPoly[] = {f32_from_bits(0x3e612933u), f32_from_bits(0xbe88e8feu), f32_from_bits(0x3eaa7160u),
                             -0.5f};
constexpr float kLaPoly[] = {f32_from_bits(0x3e0d84edu), f32_from_bits(0xbe1ad9e3u), f32_from_bits(0x3e0fcb12u),
                             f32_from_bits(0xbe28ad37u), f32_from_bits(0x3e4ce190u), f32_from_bits(0xbe80058eu),
                             f32_from_bits(0x3eaaaa94u), -0.5f};
constexpr float kHaPoly[] = {f32_from_bits(0xbe0402c8u), f32_from_bits(0x3e0f335du), f32_from_bits(0xbdf9889eu),
                             f32_from_bits(0x3e0f6b8cu), f32_from_bits(0xbe2acee6u), f32_from_bits(0x3e4ce814u),
                             f32_from_bits(0xbe7fff78u), f32_from_bits(0x3eaaaa83u), -0.5f};

constexpr float kMainLn2 = numeric::kLn2F;
constexpr float kMainLn2Hi = f32_from_bits(0x3f317200u);
constexpr float kMainLn2Lo = f32_from_bits(0x35bfbe8eu);

enum class Level { ep, la, ha };

// The helpers are forced inline: the kernel loops vectorise only when the
// whole body sits in the loop, and a translation unit with many kernels
// would otherwise keep one out-of-line copy.
#define CRUX_LN_S_INLINE inline __attribute__((always_inline))

// Horner steps a*r + c[I], ..., a*r + c[N-1], expanded at compile time so
// that no loop is left in the body (the kernel loops vectorise only
// straight-line code).
template <int I, int N>
CRUX_LN_S_INLINE float horner_from(const float (&c)[N], float a, float r) {
  if constexpr (I < N) {
    return horner_from<I + 1>(c, fmaf(a, r, c[I]), r);
  } else {
    return a;
  }
}

// ln(1 + r) = r + r^2 * (c_2 + c_3 r + ... + c_n r^(n-2)).
template <int N>
CRUX_LN_S_INLINE float log1p_poly(const float (&c)[N], float r) {
  float a = horner_from<2>(c, fmaf(c[0], r, c[1]), r);
  a = a * r;
  return fmaf(a, r, r);
}

// Logarithm of a positive normal float xs = x * 2^-adj through the table.
CRUX_LN_S_INLINE float ln_s_table(float xs, int adj, const float* tab) {
  const uint32_t ub = bits(xs);
  const int e = static_cast<int>((ub >> 23) & 0xffu) - 127 + adj;
  const float ef = static_cast<float>(e);
  const float e_hi = ef * tab[kLn2Hi];
  const float e_lo = ef * tab[kLn2Lo];
  const float m = f32_from_bits((ub & 0x007fffffu) | 0x3f800000u);  // [1, 2)
  const uint32_t j = bits(m + tab[kIndexShift]) & 0x7fu;              // nearest 64*(m-1)
  const float rcp = tab[3 * j];
  const float a = e_hi + tab[3 * j + 1];
  const float b = e_lo + tab[3 * j + 2];
  const float mh = (m + tab[kSplit]) - tab[kSplit];  // m to a multiple of 2^-10
  const float ml = m - mh;
  const float d1 = rcp * mh - tab[kOne];  // exact
  const float d2 = rcp * ml;
  const float r = d1 + d2;
  float q = tab[kPoly + 6] * r + tab[kPoly + 5];
  for (int i = 4; i >= 0; --i) q = q * r + tab[kPoly + i];
  const float s = (q * r) * r;
  return (a + d1) + ((b + d2) + s);
}

// Every input that is not positive, normal and finite, without branches:
// each case is computed for every input and the right one selected, so the
// kernel loops vectorise. Sets the status.
CRUX_LN_S_INLINE float ln_s_special(float x, const float* tab, int& status) {
  const uint32_t u = bits(x);
  // Positive subnormals, scaled by 2^27 into the normal range (exact); the
  // table path reads in bounds for any bits, so it runs for every input.
  const float sub = ln_s_table(x * tab[kTwo27], -27, tab);
  const bool positive_subnormal = u - 1u < 0x007fffffu;
  const bool zero = (u & 0x7fffffffu) == 0;
  // +inf stays, NaN is quietened; -inf is a domain error like any negative.
  const bool inf_or_nan = ((u & 0x7f800000u) == 0x7f800000u) & (u != 0xff800000u);
  // Negative numbers and -inf: a quiet NaN.
  float y = f32_from_bits(0x7fc00000u);
  int st = impl::kStatusDomain;
  y = zero ? f32_from_bits(0xff800000u) : y;
  st = zero ? impl::kStatusSingularity : st;
  y = positive_subnormal ? sub : y;
  st = positive_subnormal ? 0 : st;
  y = inf_or_nan ? x * x : y;
  st = inf_or_nan ? 0 : st;
  status = st;
  return y;
}

// With kMainOnly: the main-path result, and whether x is off the main path.
template <Level L, bool kMainOnly = false>
CRUX_LN_S_INLINE int ln_s(const float* a, float* res, const float* tab) {
  const float x = *a;
  const uint32_t u = bits(x);
  // 0x00800000 <= u <= 0x7f7fffff: positive, normal, finite.
  const bool main_path = static_cast<int32_t>(u + 0x00800000u) >= 0x01000000;

  // x = 2^e * m, m in [0x3f2aaaab, 4/3).
  const uint32_t t = u - 0x3f2aaaabu;
  const int32_t e = static_cast<int32_t>(t) >> 23;
  const float m = f32_from_bits((t & 0x007fffffu) + 0x3f2aaaabu);
  const float r = m - 1.0f;
  const float ef = static_cast<float>(e);
  float y;
  if constexpr (L == Level::ep) {
    y = fmaf(ef, kMainLn2, log1p_poly(kEpPoly, r));
  } else if constexpr (L == Level::la) {
    y = fmaf(ef, kMainLn2, log1p_poly(kLaPoly, r));
  } else {
    y = fmaf(ef, kMainLn2Lo, log1p_poly(kHaPoly, r));
    y = fmaf(ef, kMainLn2Hi, y);
  }

  if constexpr (kMainOnly) {
    *res = y;
    return !main_path;
  }
  int special_status;
  const float ys = ln_s_special(x, tab, special_status);
  *res = main_path ? y : ys;
  return main_path ? 0 : special_status;
}

CRUX_LN_S_INLINE int ln_s_ep_gen_body(const float* a, float* r) { return ln_s<Level::ep>(a, r, impl::__sln_ep_CoutTab); }
CRUX_LN_S_INLINE int ln_s_la_gen_body(const float* a, float* r) { return ln_s<Level::la>(a, r, impl::__sln_la_CoutTab); }
CRUX_LN_S_INLINE int ln_s_ha_gen_body(const float* a, float* r) { return ln_s<Level::ha>(a, r, impl::__sln_ha_CoutTab); }
CRUX_LN_S_INLINE int ln_s_ep_nofp64_body(const float* a, float* r) { return ln_s<Level::ep>(a, r, impl::__sln_ep_nofp64_CoutTab); }
CRUX_LN_S_INLINE int ln_s_la_nofp64_body(const float* a, float* r) { return ln_s<Level::la>(a, r, impl::__sln_la_nofp64_CoutTab); }
CRUX_LN_S_INLINE int ln_s_ha_nofp64_body(const float* a, float* r) { return ln_s<Level::ha>(a, r, impl::__sln_ha_nofp64_CoutTab); }
// The main path reads no table.
CRUX_LN_S_INLINE int ln_s_ep_main(const float* a, float* r) { return ln_s<Level::ep, true>(a, r, nullptr); }
CRUX_LN_S_INLINE int ln_s_la_main(const float* a, float* r) { return ln_s<Level::la, true>(a, r, nullptr); }
CRUX_LN_S_INLINE int ln_s_ha_main(const float* a, float* r) { return ln_s<Level::ha, true>(a, r, nullptr); }

#undef CRUX_LN_S_INLINE

}  // namespace
}  // namespace ln_s_method

namespace impl {
using ln_s_method::ln_s_ep_gen_body;
using ln_s_method::ln_s_la_gen_body;
using ln_s_method::ln_s_ha_gen_body;
using ln_s_method::ln_s_ep_nofp64_body;
using ln_s_method::ln_s_la_nofp64_body;
using ln_s_method::ln_s_ha_nofp64_body;
CRUX_SCALAR_MAIN_PASS(ln_s_ep_gen_body, ln_s_method::ln_s_ep_main)
CRUX_SCALAR_MAIN_PASS(ln_s_la_gen_body, ln_s_method::ln_s_la_main)
CRUX_SCALAR_MAIN_PASS(ln_s_ha_gen_body, ln_s_method::ln_s_ha_main)
CRUX_SCALAR_MAIN_PASS(ln_s_ep_nofp64_body, ln_s_method::ln_s_ep_main)
CRUX_SCALAR_MAIN_PASS(ln_s_la_nofp64_body, ln_s_method::ln_s_la_main)
CRUX_SCALAR_MAIN_PASS(ln_s_ha_nofp64_body, ln_s_method::ln_s_ha_main)
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
