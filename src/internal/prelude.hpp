// Freestanding prelude of the scalar functors.
//
// Every scalar-algorithm source includes this header and nothing else, so the
// same file compiles for the host library and for the device images
// (clang -fsycl-is-device, spir64). It provides fixed-width integers, bit
// casts, the few correctly rounded operations the algorithms name (as compiler
// builtins), sycl::half and access to complex elements. It must not include
// any standard or platform header other than the freestanding half type.
#pragma once

// The half type comes from the runtime hooks, which give nothing else here.
#define CRUX_RUNTIME_HOOKS_HALF_ONLY
#include "internal/runtime_hooks.hpp"
#undef CRUX_RUNTIME_HOOKS_HALF_ONLY

// The functors take std::complex<T> pointers (that is their exported
// signature); they only ever read and write the two parts through the
// array-of-two layout the standard guarantees, so a declaration suffices.
namespace std {
template <class T>
class complex;
}  // namespace std

// Forced inlining for the bodies and the helpers of their common paths: the
// kernel loops are built once per instruction set (AVX2, AVX-512), and only
// code inlined into such a copy is compiled for it; a call out of it would
// reach the baseline build, whose fused multiply-adds are library calls.
#define CRUX_SCALAR_INLINE inline __attribute__((always_inline))

// The exported host copies of the scalar functors run their body through
// impl::per_isa<&body>, which is built for the x86-64 baseline and for
// AVX2+FMA and AVX-512 and chosen when the library is loaded (a local GNU
// ifunc): the explicit fused multiply-adds are then instructions, not library
// calls.  Same bits in every copy (fma is exact either way, and contraction
// stays off).  The exported functor itself stays one plain function, so its
// address still names it.  Device builds and other compilers get one copy,
// and so do sanitizer builds: the resolvers run during relocation, before a
// sanitizer runtime is ready (CRUX_SANITIZE marks them, UBSan's included).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__) && \
    !defined(__SANITIZE_THREAD__) && !defined(CRUX_SANITIZE)
#define CRUX_SCALAR_PER_ISA __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define CRUX_SCALAR_PER_ISA
#endif

namespace veld::crux::vm::detail::gpu::zanth::scalar {

using int8_t = __INT8_TYPE__;
using int16_t = __INT16_TYPE__;
using int32_t = __INT32_TYPE__;
using int64_t = __INT64_TYPE__;
using uint8_t = __UINT8_TYPE__;
using uint16_t = __UINT16_TYPE__;
using uint32_t = __UINT32_TYPE__;
using uint64_t = __UINT64_TYPE__;

namespace impl {

// ---- bit access -------------------------------------------------------------
template <class To, class From>
inline constexpr To bit_cast(const From& v) noexcept {
  static_assert(sizeof(To) == sizeof(From), "bit_cast needs equal sizes");
  return __builtin_bit_cast(To, v);
}
inline constexpr uint32_t bits(float x) noexcept { return bit_cast<uint32_t>(x); }
inline constexpr uint64_t bits(double x) noexcept { return bit_cast<uint64_t>(x); }
inline constexpr float f32_from_bits(uint32_t u) noexcept { return bit_cast<float>(u); }
inline constexpr double f64_from_bits(uint64_t u) noexcept { return bit_cast<double>(u); }
inline uint16_t bits(sycl::half x) noexcept { return impl::bit_cast<uint16_t>(x); }
inline sycl::half f16_from_bits(uint16_t u) noexcept { return impl::bit_cast<sycl::half>(u); }

// Biased exponent fields and sign bits.
inline constexpr uint32_t exponent_field(float x) noexcept { return (bits(x) >> 23) & 0xFFu; }
inline constexpr uint32_t exponent_field(double x) noexcept {
  return static_cast<uint32_t>((bits(x) >> 52) & 0x7FFu);
}
inline constexpr bool sign_bit(float x) noexcept { return (bits(x) >> 31) != 0; }
inline constexpr bool sign_bit(double x) noexcept { return (bits(x) >> 63) != 0; }

// ---- correctly rounded operations ---------------------------------------------
CRUX_SCALAR_INLINE float fmaf(float a, float b, float c) noexcept { return __builtin_fmaf(a, b, c); }
CRUX_SCALAR_INLINE double fma(double a, double b, double c) noexcept { return __builtin_fma(a, b, c); }
// Half fused multiply-add: the product of two halves is exact in double and,
// for every sum that does not overflow half, so is the double sum to the last
// bit that matters, so one rounding to half gives the correctly rounded result.
CRUX_SCALAR_INLINE sycl::half fmah(sycl::half a, sycl::half b, sycl::half c) noexcept {
  return sycl::half(static_cast<double>(static_cast<float>(a)) * static_cast<double>(static_cast<float>(b)) +
                    static_cast<double>(static_cast<float>(c)));
}
CRUX_SCALAR_INLINE float sqrt(float x) noexcept { return __builtin_sqrtf(x); }
CRUX_SCALAR_INLINE double sqrt(double x) noexcept { return __builtin_sqrt(x); }
CRUX_SCALAR_INLINE float fabs(float x) noexcept { return __builtin_fabsf(x); }
CRUX_SCALAR_INLINE double fabs(double x) noexcept { return __builtin_fabs(x); }
CRUX_SCALAR_INLINE float copysign(float x, float s) noexcept { return __builtin_copysignf(x, s); }
// min(a, c) for a non-negative or NaN a and a positive finite c, a NaN giving
// c: the minimum of the bit patterns.  An integer minimum stays one operation
// for the optimizer, where a clamp written as a floating-point select may be
// split into branches (and a table read behind it made conditional, which
// does not vectorise).
CRUX_SCALAR_INLINE float clamp_above(float a, float c) noexcept {
  const uint32_t ua = bit_cast<uint32_t>(a), uc = bit_cast<uint32_t>(c);
  return bit_cast<float>(ua < uc ? ua : uc);
}
CRUX_SCALAR_INLINE double clamp_above(double a, double c) noexcept {
  const uint64_t ua = bit_cast<uint64_t>(a), uc = bit_cast<uint64_t>(c);
  return bit_cast<double>(ua < uc ? ua : uc);
}
CRUX_SCALAR_INLINE double copysign(double x, double s) noexcept { return __builtin_copysign(x, s); }

// Pair k of a table of 32-bit word pairs, read as one 64-bit word (first
// word in the low half): a loop over elements then gathers 64-bit words with
// its 64-bit indices, which vectorises where 32-bit reads would not.
CRUX_SCALAR_INLINE uint64_t word_pair(const uint32_t* table, uint64_t k) noexcept {
  uint64_t pair;
  __builtin_memcpy(&pair, table + 2 * k, sizeof pair);
  return pair;
}

// Horner's scheme with fused steps: y = c[0], then y = fma(y, t, c[j]) for
// j = 1 .. N-1 (coefficients highest degree first).  Written out by
// recursion, not as a loop, so that a loop over elements around it
// vectorises.
template <int J = 1, int N>
CRUX_SCALAR_INLINE double horner(double t, const double (&c)[N], double y = 0.0) noexcept {
  if constexpr (J == 1) y = c[0];
  if constexpr (J == N)
    return y;
  else
    return horner<J + 1>(t, c, __builtin_fma(y, t, c[J]));
}
template <int J = 1, int N>
CRUX_SCALAR_INLINE float horner(float t, const float (&c)[N], float y = 0.0f) noexcept {
  if constexpr (J == 1) y = c[0];
  if constexpr (J == N)
    return y;
  else
    return horner<J + 1>(t, c, __builtin_fmaf(y, t, c[J]));
}

// ---- complex elements -----------------------------------------------------------
template <class T>
inline const T* parts(const std::complex<T>* z) noexcept { return reinterpret_cast<const T*>(z); }
template <class T>
inline T* parts(std::complex<T>* z) noexcept { return reinterpret_cast<T*>(z); }

// ---- status words -------------------------------------------------------------
// A functor reports error code c (1 domain, 2 singularity, 3 overflow,
// 4 underflow) as the status bit (1 << c) >> 1.
inline constexpr int status_from_code(int c) noexcept { return (1 << c) >> 1; }
inline constexpr int kStatusDomain = 0x1;
inline constexpr int kStatusSingularity = 0x2;
inline constexpr int kStatusOverflow = 0x4;
inline constexpr int kStatusUnderflow = 0x8;

// ---- exported host copies ------------------------------------------------------
// Body(arguments...), built per instruction set (see CRUX_SCALAR_PER_ISA).
template <auto Body, class... Args>
CRUX_SCALAR_PER_ISA int per_isa(Args... args) {
  return Body(args...);
}

}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar

// The exported scalar functors are declared and defined from each function's
// kernel list (generated functions/<f>/scalar/<f>_scalar.hpp and
// <f>_functors.cpp): scalar::<variant> runs impl::<variant>_body, which the
// function's bodies header provides inline, through impl::per_isa.  The
// parameters follow the argument kind: CRUX_SCALAR_PARAMS_<kind>(Tin, Tout)
// and the matching CRUX_SCALAR_ARGS_<kind>; a new kind adds one pair.
#define CRUX_SCALAR_PARAMS_v11(Tin, Tout) (const Tin* a, Tout* y)
#define CRUX_SCALAR_ARGS_v11 (a, y)
#define CRUX_SCALAR_PARAMS_v21(Tin, Tout) (const Tin* a, const Tin* b, Tout* y)
#define CRUX_SCALAR_ARGS_v21 (a, b, y)
#define CRUX_SCALAR_PARAMS_v31(Tin, Tout) (const Tin* a, const Tin* b, const Tin* c, Tout* y)
#define CRUX_SCALAR_ARGS_v31 (a, b, c, y)
#define CRUX_SCALAR_PARAMS_v12(Tin, Tout) (const Tin* a, Tout* y, Tout* z)
#define CRUX_SCALAR_ARGS_v12 (a, y, z)
#define CRUX_SCALAR_DECLARE_FUNCTOR(kind, variant, Tin, Tout) int variant CRUX_SCALAR_PARAMS_##kind(Tin, Tout);
#define CRUX_SCALAR_DEFINE_FUNCTOR(kind, variant, Tin, Tout)      \
  int variant CRUX_SCALAR_PARAMS_##kind(Tin, Tout) {              \
    return impl::per_isa<&impl::variant##_body> CRUX_SCALAR_ARGS_##kind; \
  }
