// Single-precision power y = a^b (and half, computed through the float ep
// method): the inline bodies.
//
// ep (pow_s_ep_gen, and the three half variants).  Fast path for every
// element: a = m 2^e with m in [2/3, 4/3), ln m by a degree-8 polynomial in
// m - 1, ln a = e ln 2 + ln m with ln 2 in two parts, z = b ln a, e^z as
// 2^n e^r with a cubic for e^r and n added to the exponent field.  Elements
// with a zero, subnormal, negative, infinite or NaN base, the largest finite
// base, a non-finite exponent or |z| > 87.30078125 are classified (special
// values, integer and odd exponents) and computed on the careful path: log2|a|
// by three levels of table reduction as an exact float pair, Dekker products,
// 2^x by a 2^(j/128) table and a cubic, and a reconstruction with overflow
// and one-rounding subnormal results.  Statuses: 0x1 (zero base with a
// negative exponent, negative base with a non-integer exponent), 0x4
// (overflow); underflow is never reported.
//
// la (pow_s_la_gen, pow_s_la_nolut) and ha (pow_s_ha_fp64only,
// pow_s_ha_nolut): a fast path for a positive normal base with |b log a|
// comfortably inside the normal range; every other element runs one shared
// tree of special values and a fixed-point path in 32- and 64-bit integers
// (log2 by a 17-entry reciprocal table and a degree-5 polynomial, product
// with b, 2^x by a degree-7 polynomial), which also gives overflow (0x4),
// subnormal results (no status) and results that round to zero (0x8).
//   la gen:   log2 from a 257-pair table and a cubic; 2^x by a degree-5
//             polynomial whose constant term is 1 + 2^-23 (exact powers may
//             come out one unit high).
//   la nolut: ln a from the odd series of atanh((m-1)/(m+1)) in float pairs;
//             e^x on half-integer multiples of ln 2 (powers of sqrt 2).
//   ha:       log2 as a float pair from the 257-pair table and a quartic,
//             compensated product, 2^x by a compensated degree-6 polynomial.
// Every NaN result of la and ha is 0xFFC00000.
//
// Steps written as a multiply-add in the methods (not a fused one) are a
// rounded product and a rounded sum here; every fused step is an fmaf call.
#pragma once

#include "functions/pow_common/pow_tables.hpp"
#include "internal/prelude.hpp"
#include "internal/two_pass.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace pow_s_method {
namespace {

namespace impl {
using namespace ::veld::crux::vm::detail::gpu::zanth::scalar::impl;
}  // namespace impl

using impl::bits;
using impl::f32_from_bits;
using impl::fmaf;

CRUX_SCALAR_INLINE float F(uint32_t u) { return f32_from_bits(u); }
CRUX_SCALAR_INLINE float ep_tab(int i) { return f32_from_bits(impl::kSpowEpTab[static_cast<uint64_t>(i)]); }

constexpr uint32_t kNaN = 0xFFC00000u;

// ---- ep ---------------------------------------------------------------------

// Dekker's split with 4097: x = h + l, h with at most 12 significant bits.
CRUX_SCALAR_INLINE void split4097(float x, float& h, float& l) {
  const float t = x * 4097.0f;
  h = t - (t - x);
  l = x - h;
}

// The careful path of the ep method: every element that leaves the fast path.
static float pow_s_ep_careful(float a, float b, int& status) {
  status = 0;
  // 1. Canonicalise (quiets a signalling NaN; a zero keeps its sign).
  const float ac = (a == 0.0f) ? a + a : a + (-0.0f);
  const float bc = (b == 0.0f) ? b + b : b + (-0.0f);
  const uint32_t ua = bits(ac), ub = bits(bc);
  // 2. Integer class of b: 0 not an integer, 1 odd, 2 even.
  const uint32_t B = ub & 0x7FFFFFFFu;
  uint32_t cls;
  if (B + 0x80800000u < 0xC0000000u) {
    cls = 0;
  } else if (B > 0x4B7FFFFFu) {
    cls = 2;
  } else {
    const uint32_t s = B << ((B - 0x3F800000u) >> 23);
    cls = (s & 0x7FFFFFu) != 0 ? 0 : ((s & 0x800000u) != 0 ? 1 : 2);
  }
  const uint32_t ea = (ua >> 23) & 0xFFu;
  const uint32_t sa = ua >> 31;
  const bool a_nan = (ua & 0x7FFFFFFFu) > 0x7F800000u;
  const bool b_nan = B > 0x7F800000u;
  const bool a_inf = (ua & 0x7FFFFFFFu) == 0x7F800000u;
  const bool b_inf = B == 0x7F800000u;
  // 3. a = +1 or b = +-0.
  if ((ea == 127 && (ua & 0x807FFFFFu) == 0) || B == 0) {
    const float one = __builtin_copysignf(1.0f, ac + bc);
    return one * one;
  }
  // 4. NaN operands.
  if (a_nan || b_nan) return a + b;
  // 5. Zero base.
  if ((ua & 0x7FFFFFFFu) == 0) {
    const float s0 = (sa != 0 && cls == 1) ? -1.0f : 1.0f;
    if ((ub >> 31) == 0) return s0 * (ac * ac);
    status = impl::kStatusDomain;
    return s0 / (ac * ac);
  }
  // 6. a = -1 with an integer or infinite exponent.
  if (ua == 0xBF800000u && (cls != 0 || b_inf)) return ep_tab(371 + static_cast<int>(cls & 1u));
  // 7. Infinite operands.
  if (a_inf || b_inf) {
    if (ea < 127) return (ub >> 31) == 0 ? 0.0f : bc * bc;
    const int odd_negative = static_cast<int>(cls & sa);
    if ((ub >> 31) == 0) return ac * ac * bc * ep_tab(371 + odd_negative);
    return ep_tab(378 + odd_negative);
  }
  // 8. Negative base with a non-integer exponent.
  if (sa != 0 && cls == 0) {
    status = impl::kStatusDomain;
    return F(kNaN);
  }
  const float s = ep_tab(371 + static_cast<int>(sa & cls));

  // Careful path.  1-2: x = |a| (subnormals scaled by 2^64), m in [1, 2).
  float x = __builtin_fabsf(ac);
  int32_t d = 0;
  if (ea == 0) {
    x = x * ep_tab(376);
    d = -64;
  }
  const uint32_t X = bits(x);
  const float m = F((X & 0x807FFFFFu) | 0x3F800000u);
  const int32_t E = (static_cast<int32_t>((X & 0x7FF80000u) - 0x3F380000u) >> 23) + d;
  const int j1 = static_cast<int>(((X & 0x780000u) + 0x80000u) >> 20);
  // 3. Three levels of reduction.
  const float R1 = ep_tab(j1);
  const float r1 = R1 * m;
  const int j2 = static_cast<int>(((bits(r1) & 0x1E0000u) + 0x20000u) >> 18);
  const float R2 = ep_tab(27 + j2);
  const float r2 = r1 * R2;
  const int j3 = static_cast<int>(((bits(r2) & 0x7C000u) + 0x4000u) >> 15);
  const float R3 = ep_tab(54 + j3);
  const float s3 = r2 * R3;
  // 4. High parts with exact error terms.
  const float fE = static_cast<float>(E);
  const float L1hi = ep_tab(9 + 2 * j1), L1lo = ep_tab(10 + 2 * j1);
  const float L2hi = ep_tab(36 + 2 * j2), L2lo = ep_tab(37 + 2 * j2);
  const float L3hi = ep_tab(71 + 2 * j3), L3lo = ep_tab(72 + 2 * j3);
  const float S1 = L1hi + fE;
  const float e1 = (fE - S1) + L1hi;
  const float S2 = S1 + L2hi;
  const float e2 = (S1 - S2) + L2hi;
  const float S3 = S2 + L3hi;
  const float e3 = (S2 - S3) + L3hi;
  const float LO = ((((e1 + e2) + e3) + L1lo) + L2lo) + L3lo;
  // 5. Correction of the rounding of s3.
  const float v = s3 - 1.44140625f;
  const float P = (R1 * R2) * R3;
  float mh, ml, Ph, Pl;
  split4097(m, mh, ml);
  split4097(P, Ph, Pl);
  const float corr = (((mh * Ph - s3) + ml * Ph) + mh * Pl) + ml * Pl;
  // 6.
  const float H = S3 + v;
  const float eH = (S3 - H) + v;
  // 7. Range test on the exponent fields.
  const uint32_t tt = ((bits(H) >> 23) & 0xFFu) + ((ub >> 23) & 0xFFu);
  if (tt >= 265) {
    const float q = ep_tab(368 + static_cast<int>((ub ^ bits(H)) >> 31));
    const float r = s * (q * q);
    status = (__builtin_fabsf(r) == __builtin_inff()) ? impl::kStatusOverflow : 0;
    return r;
  }
  if (tt <= 192) return s * (1.0f + ep_tab(369));
  // 8. log2|a| as a float pair.
  const float vp = v + corr;
  const float A1 = ep_tab(361), A2 = ep_tab(362), A3 = ep_tab(363), A4 = ep_tab(364);
  const float p = (((A4 * vp + A3) * vp + A2) * vp + A1) * vp;
  const float lo2 = eH + corr;
  const float LOp = LO + lo2;
  const float T1 = H + p;
  const float f1 = (H - T1) + p;
  const float T2 = T1 + LOp;
  const float f2 = (T1 - T2) + LOp;
  const float Lhi = T2;
  const float Llo = f2 + f1;
  // 9. Product with b.
  float Lh, Ll, bh, bl;
  split4097(Lhi, Lh, Ll);
  split4097(bc, bh, bl);
  const float z1 = bh * Lh;
  const float z3 = bh * Ll + bl * Lh;
  const float Z = z1 + z3;
  const float ez = (z1 - Z) + z3;
  const float ez2 = bl * Ll + ez;
  const float wlo = bc * Llo;
  // 10. Steps of 1/128.
  const float Ns = Z + 98304.0f;
  const float Nf = Ns - 98304.0f;
  const int32_t I = static_cast<int32_t>(bits(Ns) << 10) >> 17;
  const int j = static_cast<int>(bits(Ns) & 127u);
  const float rr = Z - Nf;
  const float r = (wlo + ez2) + rr;
  // 11. 2^(j/128 + r).
  const float E1c = ep_tab(365), E2c = ep_tab(366), E3c = ep_tab(367);
  const float Thi = ep_tab(105 + 2 * j), Tlo = ep_tab(106 + 2 * j);
  const float q = ((r * E3c + E2c) * r + E1c) * r;
  const float u = q * Thi + Tlo;
  const float R = Thi + u;
  // 12. Reconstruction.
  const int32_t eR = static_cast<int32_t>((bits(R) >> 23) & 0xFFu);
  const int32_t k = eR - 127 + I;
  const float tiny = ep_tab(369) * ep_tab(369);
  if (k >= -126 && k <= 127)
    return s * F((bits(R) & 0x807FFFFFu) | (static_cast<uint32_t>(eR + I) << 23));
  if (k >= 128) {
    status = impl::kStatusOverflow;
    return s * (ep_tab(368) * ep_tab(368));
  }
  const float scale = F(((static_cast<uint32_t>(I) << 23) + 0x5F800000u) & 0x7F800000u);
  if (k >= -136) {
    const float Rerr = (Thi - R) + u;
    float Rh, Rl;
    split4097(R, Rh, Rl);
    const float lo = Rerr + Rl;
    return s * (((Rh * scale + lo * scale) * ep_tab(377)) + tiny);
  }
  if (k >= -159) return (R * scale) * (s * ep_tab(377)) - tiny;
  return s * tiny;
}

// The ep method; with kMainOnly the fast-path result and whether the element
// leaves the fast path.
template <bool kMainOnly = false>
CRUX_SCALAR_INLINE int pow_s_ep(const float* pa, const float* pb, float* py) {
  const float a = *pa, b = *pb;
  const uint32_t ua = bits(a);
  const uint32_t t = ua - 0x3F2AAAABu;
  const int32_t e = static_cast<int32_t>(t) >> 23;
  const float m = F((t & 0x7FFFFFu) + 0x3F2AAAABu);
  const float f = m - 1.0f;
  float p = fmaf(F(0xBE1B6A22u), f, F(0x3E2DB86Bu));
  p = fmaf(p, f, F(0xBE289358u));
  p = fmaf(p, f, F(0x3E4AFB81u));
  p = fmaf(p, f, F(0xBE80061Du));
  p = fmaf(p, f, F(0x3EAAAEE7u));
  p = fmaf(p, f, -0.5f);
  p = fmaf(p, f, 0.0f);
  p = fmaf(p, f, f);
  const float fe = static_cast<float>(e);
  const float L = fmaf(fe, F(0x3F317200u), fmaf(fe, F(0x35BFBE8Eu), p));
  const float z = fmaf(L, b, 0.0f);
  const float k = fmaf(z, F(0x3FB8AA3Bu), 12582912.0f);
  const float n = k - 12582912.0f;
  const float r = fmaf(-n, F(0x3F317218u), z);
  const float q = fmaf(fmaf(fmaf(F(0x3E2963ACu), r, F(0x3F00F2D6u)), r, F(0x3F8003DEu)), r, 1.0f);
  const float res = F(bits(q) + (bits(k) << 23));
  const bool leave = (static_cast<int32_t>(ua + 0x7F800000u) > static_cast<int32_t>(0xFEFFFFFEu)) |
                     ((bits(b) & 0x7FFFFFFFu) >= 0x7F800000u) | ((bits(z) & 0x7FFFFFFFu) > 0x42AE9A00u);
  if constexpr (kMainOnly) {
    *py = res;
    return leave;
  }
  if (!leave) {
    *py = res;
    return 0;
  }
  int status;
  *py = pow_s_ep_careful(a, b, status);
  return status;
}

// ---- la and ha: the special-value tree and the fixed-point path ----------------

// |a| = M 2^(k-23) with 2^23 <= M < 2^24, result sign sigma, exponent b.
static float pow_s_fixed(uint32_t M, int32_t k, uint32_t sigma, float b, int& status) {
  using u64 = uint64_t;
  using i64 = int64_t;
  status = 0;
  const auto low_signed = [](u64 v) { return static_cast<i64>(static_cast<int32_t>(static_cast<uint32_t>(v))); };
  // Logarithm in fixed point.
  const uint32_t j = (M + (1u << 18)) >> 19;
  const u64 R = static_cast<u64>(impl::kSpowRcpTbl[j - 16]) + 1;
  const i64 Z = low_signed(2 * static_cast<u64>(M) * R);
  const u64 uZ = static_cast<u64>(Z);
  const u64 k1 = 0xFFFFFFFFE158260Eull;
  const uint32_t u1 = static_cast<uint32_t>(((uZ * k1) >> 32) + 620231990ull);
  const i64 u2 = low_signed(((static_cast<u64>(u1) * uZ) >> 32) + 0xD1D568F0ull);
  const uint32_t u3 = static_cast<uint32_t>(((static_cast<u64>(u2) * uZ) >> 32) + 1032721133ull);
  const i64 u4 = low_signed(((static_cast<u64>(u3) * uZ) >> 32) + 0xA3AAE26Cull);
  const i64 C1 = low_signed((((static_cast<u64>(u4 & 0xFF) << 23) * uZ) >> 31) & ~1ull);
  u64 A = static_cast<u64>(u4 >> 8) * uZ + 51978566788627200ull + static_cast<u64>(C1);
  int32_t sc = 148;
  if (16 * k == 16 - static_cast<int32_t>(j)) {
    A <<= 7;
    sc = 155;
  }
  const i64 C2 = low_signed(((((A >> 1) & 0x7FFFFFFFull) * uZ) >> 31) & ~1ull);
  u64 B = static_cast<u64>(static_cast<i64>(A) >> 32) * uZ + static_cast<u64>(impl::kSpowLog2Tbl[j - 16]) +
          static_cast<u64>(C2) + (static_cast<u64>(static_cast<uint32_t>(k) << 23) << 32);
  // Normalise.
  while ((B << 1) != 0 && ((B << 1) >> 63) == (B >> 63)) {
    B <<= 1;
    ++sc;
  }
  // Product with b.
  const uint32_t ub = bits(b);
  const uint32_t eb = (ub >> 23) & 0xFFu;
  uint32_t Mb;
  if (eb == 0) {
    sc -= 1;
    Mb = ub & 0x7FFFFFu;
  } else {
    sc -= static_cast<int32_t>(eb);
    Mb = (ub & 0x7FFFFFu) | 0x800000u;
  }
  const uint32_t Sb = (ub >> 31) != 0 ? 0u - Mb : Mb;
  const u64 Bq = static_cast<u64>(static_cast<i64>(static_cast<int32_t>(Sb << 7)));
  const i64 C3 = low_signed(((((B >> 1) & 0x7FFFFFFFull) * Bq) >> 31) & ~1ull);
  i64 D = static_cast<i64>(static_cast<u64>(static_cast<i64>(B) >> 32) * Bq + static_cast<u64>(C3));
  if (sc < 0) {
    if (D < 0) {
      status = impl::kStatusUnderflow;
      return F(sigma);
    }
    status = impl::kStatusOverflow;
    return F(sigma | 0x7F800000u);
  }
  if (sc >= 64) return F(sigma | 0x3F800000u);
  if (sc >= 32) {
    D >>= 32;
    D >>= (sc - 32);
  } else {
    D >>= sc;
  }
  // Power of two in fixed point.
  const i64 Ni = D >> 32;
  const u64 Fr = static_cast<u64>(D) & 0xFFFFFFFFull;
  u64 p = ((Fr * 93032ull) >> 32) + 614019ull;
  p = ((p * Fr) >> 32) + 5768246ull;
  p = ((p * Fr) >> 32) + 41289694ull;
  p = ((p * Fr) >> 32) + 238393458ull;
  p = ((p * Fr) >> 32) + 1031764343ull;
  p = ((p * Fr) >> 32) + 2977044503ull;
  const uint32_t E2 = static_cast<uint32_t>((p * Fr) >> 33);
  const uint32_t r1 = E2 + 128u;
  const i64 Eb = Ni + 127;
  const i64 E = Eb + (r1 >> 31);
  if (E > 254) {
    status = impl::kStatusOverflow;
    return F(sigma | 0x7F800000u);
  }
  if (E >= 1) return F(sigma | ((static_cast<uint32_t>(Eb) << 23) + (r1 >> 8)));
  if (E < -24) {
    status = impl::kStatusUnderflow;
    return F(sigma);
  }
  const uint32_t mm = (E2 | 0x80000000u) >> static_cast<uint32_t>(1 - Eb);
  const uint32_t mag = (mm + 128u) >> 8;
  if (mag == 0) status = impl::kStatusUnderflow;
  return F(sigma | mag);
}

// Normalised magnitude of a nonzero finite a for the fixed-point path.
CRUX_SCALAR_INLINE void pow_s_magnitude(uint32_t ua, uint32_t& M, int32_t& k) {
  const uint32_t e = (ua >> 23) & 0xFFu;
  if (e != 0) {
    M = (ua & 0x7FFFFFu) | 0x800000u;
    k = static_cast<int32_t>(e) - 127;
    return;
  }
  k = -126;
  M = ua & 0x7FFFFFu;
  while (M < (1u << 23)) {
    --k;
    M <<= 1;
  }
}

// The special-value tree of the la and ha methods, then the fixed-point path.
static float pow_s_tree(float a, float b, int& status) {
  status = 0;
  const uint32_t ua = bits(a), ub = bits(b);
  const uint32_t aa = ua & 0x7FFFFFFFu, ab = ub & 0x7FFFFFFFu;
  if (ab == 0) return 1.0f;
  if (ab > 0x7F800000u) return ua == 0x3F800000u ? 1.0f : F(kNaN);
  if (ab == 0x7F800000u) {
    if (aa > 0x7F800000u) return F(kNaN);
    if (aa == 0x3F800000u) return 1.0f;
    if (aa == 0 && ub == 0xFF800000u) status = impl::kStatusDomain;
    return ((aa > 0x3F800000u) == (ub == 0x7F800000u)) ? F(0x7F800000u) : 0.0f;
  }
  uint32_t M;
  int32_t k;
  if (ua >= 0x00800000u && ua <= 0x7F7FFFFFu) {
    pow_s_magnitude(ua, M, k);
    return pow_s_fixed(M, k, 0, b, status);
  }
  if (ua == 0x7F800000u) return (ub >> 31) != 0 ? 0.0f : F(0x7F800000u);
  if (aa > 0x7F800000u) return F(kNaN);
  if (ua != 0 && ua < 0x00800000u) {
    pow_s_magnitude(ua, M, k);
    return pow_s_fixed(M, k, 0, b, status);
  }
  // a = +0 or negative: classify b.
  bool integer, odd;
  if (ab < 0x3F800000u) {
    integer = odd = false;
  } else if (ab > 0x4B7FFFFFu) {
    integer = true;
    odd = false;
  } else {
    const uint32_t sh = 150u - (ab >> 23);
    const uint32_t Mb = (ub & 0x7FFFFFu) | 0x800000u;
    integer = (Mb & ((1u << sh) - 1u)) == 0;
    odd = integer && ((Mb >> sh) & 1u) != 0;
  }
  const uint32_t O = odd ? 0x80000000u : 0u;
  const uint32_t sign_a = ua & 0x80000000u;
  if (aa == 0) {
    if ((ub >> 31) != 0) {
      status = impl::kStatusDomain;
      return F((O & sign_a) | 0x7F800000u);
    }
    return F(O & sign_a);
  }
  if (ua == 0xFF800000u) return (ub >> 31) != 0 ? F(O) : F(O | 0x7F800000u);
  if (!integer) {
    status = impl::kStatusDomain;
    return F(kNaN);
  }
  if (ua == 0xBF800000u) return F(O | 0x3F800000u);
  pow_s_magnitude(ua, M, k);
  return pow_s_fixed(M, k, O, b, status);
}

CRUX_SCALAR_INLINE float rint_small(float x) { return (x + 12582912.0f) - 12582912.0f; }
// The integer nearest x (|x| < 2^22), from the bits: no conversion of a value
// that may be out of range.
CRUX_SCALAR_INLINE uint32_t rint_bits(float x) { return bits(x + 12582912.0f) - 0x4B400000u; }
CRUX_SCALAR_INLINE float log_tbl(uint64_t i) { return f32_from_bits(impl::kSpowLogTbl[i]); }

enum class Fast { la_gen, la_nolut, ha };

template <Fast V, bool kMainOnly = false>
CRUX_SCALAR_INLINE int pow_s_fast(const float* pa, const float* pb, float* py) {
  const float a = *pa, b = *pb;
  const uint32_t ua = bits(a);
  float y;
  bool fast;
  if constexpr (V == Fast::la_gen) {
    const uint32_t e = ua >> 23;
    const float m = F((ua & 0x7FFFFFu) | 0x3B000000u);
    const float r = rint_small(1.0f / m);
    const float t = fmaf(r, m, -1.0f);
    // Pair r - 256 starts at word 2(r - 256), read from the bits of r.
    const uint64_t i2 = static_cast<uint64_t>(((bits(r) >> 14) & 0x3FEu) ^ 0x200u);
    const float hi = log_tbl(i2), lo = log_tbl(i2 + 1);
    const float H = hi + static_cast<float>(static_cast<int32_t>(e & 0xFFu));
    const float p = fmaf(fmaf(fmaf(F(0x3EF6387Du), t, F(0xBF38AA4Cu)), t, F(0x32A56E11u)), t, lo);
    const float L = F(0x3FB8AA3Bu);
    const float s = fmaf(L, t, H);
    const float d = s - H;
    const float se = fmaf(L, t, -d);
    const float Y = p + s;
    const float Ylo = (p - (Y - s)) + se;
    const float P = fmaf(b, Y, 0.0f);
    const float Pe = fmaf(b, Y, -P);
    const float Pl = fmaf(b, Ylo, 0.0f);
    const float Plo = Pe + Pl;
    const float n = rint_small(P);
    const float g = (P - n) + Plo;
    const uint32_t N = rint_bits(P);
    float q = fmaf(F(0x3AAFC483u), g, F(0x3C1E883Du));
    q = fmaf(q, g, F(0x3D635716u));
    q = fmaf(q, g, F(0x3E75FC83u));
    q = fmaf(q, g, F(0x3F317219u));
    q = fmaf(q, g, F(0x3F800001u));
    y = F(bits(q) + (N << 23));
    fast = (ua - 0x00800000u < 0x7F000000u) & ((bits(P) & 0x7FFFFFFFu) <= 0x42FB7FFFu);
  } else if constexpr (V == Fast::la_nolut) {
    const int32_t e = static_cast<int32_t>((ua >> 23) & 0xFFu);
    float m = F((ua & 0x807FFFFFu) | 0x3F000000u);
    const bool low = m < F(0x3F350000u);
    m = low ? m * 2.0f : m;
    const int32_t k = e - 126 - (low ? 1 : 0);
    const float u = fmaf(m, 1.0f, 1.0f);
    const float v = fmaf(m, 1.0f, -1.0f);
    const float w = 1.0f / u;
    const float s = fmaf(v, w, 0.0f);
    const float sl = fmaf(w, fmaf(s, -v, fmaf(s, -2.0f, v)), 0.0f);
    const float z = s * s;
    const float Q = fmaf(fmaf(fmaf(F(0x3E046000u), z, F(0x3E1166F0u)), z, F(0x3E4CD0B0u)), z, F(0x3EAAAAA8u));
    const float zl = fmaf(s, s, -z);
    const float zl2 = fmaf(s, sl + sl, zl);
    const float c = fmaf(z, s, 0.0f);
    const float ce = fmaf(z, s, -c);
    const float clo = fmaf(z, sl, fmaf(zl2, s, ce));
    const float T = fmaf(Q, c, fmaf(Q, clo, sl));
    const float K = static_cast<float>(k);
    const float h = fmaf(0.5f, F(0x3F317218u), 0.0f);
    const float H = fmaf(h, K, s);
    const float Hr = fmaf(-h, K, H);
    const float err = fmaf(s, 1.0f, -Hr);
    const float L2 = fmaf(F(0xB082E308u), K, fmaf(err, 1.0f, T));
    const float G = fmaf(H, 1.0f, H);
    const float LN = fmaf(2.0f, L2, G);
    const float LNe = fmaf(2.0f, L2, fmaf(G, 1.0f, -LN));
    const float P = fmaf(LN, b, 0.0f);
    const float Pe = fmaf(LN, b, -P);
    const float Pl = fmaf(LNe, b, Pe);
    const float W = fmaf(P, 1.0f, Pl);
    const float Wl = fmaf(fmaf(P, 1.0f, -W), 1.0f, Pl);
    const float S = fmaf(W, F(0x3FB8AA3Bu), 6291583.0f);
    const float hk = S - 6291583.0f;
    const float rr = fmaf(-hk, F(0xB102E308u), fmaf(-hk, F(0x3F317218u), W)) + Wl;
    const float q =
        rr * fmaf(rr, fmaf(rr, fmaf(rr, fmaf(rr, F(0x3C08BA8Bu), F(0x3D2AEC4Eu)), F(0x3E2AAA9Cu)), F(0x3EFFFFE8u)),
                  1.0f);
    const uint32_t uS = bits(S);
    const uint32_t X = (uS & 1u) != 0 ? 0x7504F3u : 0u;
    const uint32_t aP = bits(P) & 0x7FFFFFFFu;
    const float F1n = F((uS << 22) ^ X);
    const float yn = fmaf(q, F1n, F1n);
    const uint32_t J = uS + 254u;
    const float F2 = F((J << 21) & 0x7F800000u);
    const float F1w = F(((J << 22) - bits(F2)) ^ X);
    const float yw = fmaf(q, F1w, F1w) * F2;
    y = aP <= 0x42AEAC4Fu ? yn : yw;
    fast = (ua - 0x00800000u < 0x7F000000u) & (aP <= 0x42AFB6DFu);
  } else {
    const uint32_t Eb = ua >> 23;
    const float m = F((ua & 0x7FFFFFu) | 0x3B000000u);
    const float r = rint_small(1.0f / m);
    const uint64_t i2 = static_cast<uint64_t>(((bits(r) >> 14) & 0x3FEu) ^ 0x200u);
    const float d = fmaf(r, m, -1.0f);
    const float h0 = log_tbl(i2) + static_cast<float>(static_cast<int32_t>(Eb));
    const float tail = log_tbl(i2 + 1);
    const float p =
        fmaf(fmaf(fmaf(fmaf(F(0xBEB8AA69u), d, F(0x3EF63874u)), d, F(0xBF38AA3Bu)), d, F(0x32A56F38u)), d, tail);
    const float L = F(0x3FB8AA3Bu);
    const float h = fmaf(L, d, h0);
    const float e1 = fmaf(L, d, -(h - h0));
    const float s_hi = p + h;
    const float s_lo = (p - (s_hi - h)) + e1;
    const float t_hi = fmaf(b, s_hi, 0.0f);
    const float t_err = fmaf(b, s_hi, -t_hi);
    const float t_lo2 = fmaf(b, s_lo, 0.0f);
    const float t_lo = t_err + t_lo2;
    const float n = rint_small(t_hi);
    const float f = (t_hi - n) + t_lo;
    const uint32_t N = rint_bits(t_hi);
    float q = fmaf(F(0x39224C80u), f, F(0x3AAFA463u));
    q = fmaf(q, f, F(0x3C1D94CBu));
    q = fmaf(q, f, F(0x3D635766u));
    q = fmaf(q, f, F(0x3E75FDF1u));
    q = fmaf(q, f, F(0x3E45C862u));
    const float g = fmaf(f, 0.5f, 1.0f);
    const float g1 = g + (-1.0f);
    const float e2 = fmaf(f, 0.5f, -g1);
    const float w = fmaf(q, f, e2);
    const float res = g + w;
    y = F(bits(res) + (N << 23));
    fast = (Eb - 1u < 254u) & ((bits(t_hi) & 0x7FFFFFFFu) <= 0x42FB7FFFu);
  }
  if constexpr (kMainOnly) {
    *py = y;
    return !fast;
  }
  if (fast) {
    *py = y;
    return 0;
  }
  int status;
  *py = pow_s_tree(a, b, status);
  return status;
}

// ---- half, through the float ep method ---------------------------------------

CRUX_SCALAR_INLINE int pow_h(const sycl::half* a, const sycl::half* b, sycl::half* y) {
  const float fa = static_cast<float>(*a), fb = static_cast<float>(*b);
  float r;
  const int status = pow_s_ep<false>(&fa, &fb, &r);
  *y = sycl::half(r);
  return status;
}

CRUX_SCALAR_INLINE int pow_h_main(const sycl::half* a, const sycl::half* b, sycl::half* y) {
  const float fa = static_cast<float>(*a), fb = static_cast<float>(*b);
  float r;
  const int leave = pow_s_ep<true>(&fa, &fb, &r);
  *y = sycl::half(r);
  return leave;
}

CRUX_SCALAR_INLINE int pow_s_ep_gen_body(const float* a, const float* b, float* y) { return pow_s_ep(a, b, y); }
CRUX_SCALAR_INLINE int pow_s_ep_main(const float* a, const float* b, float* y) { return pow_s_ep<true>(a, b, y); }
CRUX_SCALAR_INLINE int pow_s_la_gen_body(const float* a, const float* b, float* y) {
  return pow_s_fast<Fast::la_gen>(a, b, y);
}
CRUX_SCALAR_INLINE int pow_s_la_gen_main(const float* a, const float* b, float* y) {
  return pow_s_fast<Fast::la_gen, true>(a, b, y);
}
CRUX_SCALAR_INLINE int pow_s_la_nolut_body(const float* a, const float* b, float* y) {
  return pow_s_fast<Fast::la_nolut>(a, b, y);
}
CRUX_SCALAR_INLINE int pow_s_la_nolut_main(const float* a, const float* b, float* y) {
  return pow_s_fast<Fast::la_nolut, true>(a, b, y);
}
CRUX_SCALAR_INLINE int pow_s_ha_nolut_body(const float* a, const float* b, float* y) {
  return pow_s_fast<Fast::ha>(a, b, y);
}
CRUX_SCALAR_INLINE int pow_s_ha_fp64only_body(const float* a, const float* b, float* y) {
  return pow_s_fast<Fast::ha>(a, b, y);
}
CRUX_SCALAR_INLINE int pow_s_ha_main(const float* a, const float* b, float* y) {
  return pow_s_fast<Fast::ha, true>(a, b, y);
}
CRUX_SCALAR_INLINE int pow_h_ep_gen_fp32cast_body(const sycl::half* a, const sycl::half* b, sycl::half* y) {
  return pow_h(a, b, y);
}
CRUX_SCALAR_INLINE int pow_h_la_gen_fp32cast_body(const sycl::half* a, const sycl::half* b, sycl::half* y) {
  return pow_h(a, b, y);
}
CRUX_SCALAR_INLINE int pow_h_ha_gen_fp32cast_body(const sycl::half* a, const sycl::half* b, sycl::half* y) {
  return pow_h(a, b, y);
}

}  // namespace
}  // namespace pow_s_method

namespace impl {
using pow_s_method::pow_h_ep_gen_fp32cast_body;
using pow_s_method::pow_h_la_gen_fp32cast_body;
using pow_s_method::pow_h_ha_gen_fp32cast_body;
using pow_s_method::pow_s_ep_gen_body;
using pow_s_method::pow_s_la_gen_body;
using pow_s_method::pow_s_la_nolut_body;
using pow_s_method::pow_s_ha_fp64only_body;
using pow_s_method::pow_s_ha_nolut_body;
CRUX_SCALAR_MAIN_PASS(pow_h_ep_gen_fp32cast_body, pow_s_method::pow_h_main)
CRUX_SCALAR_MAIN_PASS(pow_h_la_gen_fp32cast_body, pow_s_method::pow_h_main)
CRUX_SCALAR_MAIN_PASS(pow_h_ha_gen_fp32cast_body, pow_s_method::pow_h_main)
CRUX_SCALAR_MAIN_PASS(pow_s_ep_gen_body, pow_s_method::pow_s_ep_main)
CRUX_SCALAR_MAIN_PASS(pow_s_la_gen_body, pow_s_method::pow_s_la_gen_main)
CRUX_SCALAR_MAIN_PASS(pow_s_la_nolut_body, pow_s_method::pow_s_la_nolut_main)
CRUX_SCALAR_MAIN_PASS(pow_s_ha_fp64only_body, pow_s_method::pow_s_ha_main)
CRUX_SCALAR_MAIN_PASS(pow_s_ha_nolut_body, pow_s_method::pow_s_ha_main)
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
