// sycl::half: IEEE 754 binary16 stored as its 16-bit pattern.
//
// This header is freestanding on purpose: it includes nothing, uses only
// compiler builtins and fixed-width types the compiler predefines, and so
// compiles unchanged for the host and for a SPIR-V device target. Code that
// must not see the standard library (scalar functor sources) includes it
// directly and gets exactly the type the runtime uses.
//
// Conversions to half round to nearest, ties to even; a NaN stays a NaN
// (its payload's top bits are kept and the quiet bit is set); values at or
// above 65520 in magnitude become infinity. They are written as
// compute-then-select bit manipulation so that loops over arrays vectorise.
// Arithmetic goes through float and rounds the result back to half after
// every operation; float's 24-bit significand makes that double rounding
// exact for + - * / and comparisons.
#ifndef CRUX_SYCL_DETAIL_HALF_TYPE_HPP
#define CRUX_SYCL_DETAIL_HALF_TYPE_HPP

namespace sycl {
namespace detail {
namespace half_bits {

using u16 = __UINT16_TYPE__;
using u32 = __UINT32_TYPE__;
using u64 = __UINT64_TYPE__;

// Branch-free select: mask is all ones or zero. Written as arithmetic rather
// than ?: so that the compiler keeps every path unconditional; with trapping
// math it would not vectorise a float operation it had moved into a branch.
constexpr u32 mask32(bool c) { return 0u - static_cast<u32>(c); }
constexpr u64 mask64(bool c) { return 0u - static_cast<u64>(c); }
constexpr u32 blend(u32 m, u32 a, u32 b) { return (a & m) | (b & ~m); }
constexpr u64 blend(u64 m, u64 a, u64 b) { return (a & m) | (b & ~m); }

// float -> binary16, round to nearest even.
constexpr u16 from_float(float f) {
  const u32 x = __builtin_bit_cast(u32, f);
  const u32 sign = (x >> 16) & 0x8000u;
  const u32 a = x & 0x7fffffffu;
  // Normal results: rebias the exponent (127 - 15 = 112 = 0x70 << 23) and
  // round the 13 dropped bits to nearest even.
  const u32 normal = (a - 0x38000000u + 0x0fffu + ((a >> 13) & 1u)) >> 13;
  // Results below 2^-14: adding 0.5 makes the float's last place 2^-24, the
  // half subnormal quantum, so the hardware rounds for us (to even).
  const float fa = __builtin_bit_cast(float, a);
  const u32 sub = __builtin_bit_cast(u32, fa + 0.5f) - 0x3f000000u;
  // NaN: keep the top payload bits and force the quiet bit.
  const u32 nan = 0x7e00u | ((a >> 13) & 0x03ffu);
  u32 r = blend(mask32(a < 0x38800000u), sub, normal);  // 0x38800000 = 2^-14
  r = blend(mask32(a >= 0x477ff000u), 0x7c00u, r);     // 0x477ff000 = 65520 rounds to inf
  r = blend(mask32(a > 0x7f800000u), nan, r);
  return static_cast<u16>(r | sign);
}

// double -> binary16, rounded once (no detour through float).
constexpr u16 from_double(double d) {
  const u64 x = __builtin_bit_cast(u64, d);
  const u32 sign = static_cast<u32>(x >> 48) & 0x8000u;
  const u64 a = x & 0x7fffffffffffffffull;
  // Rebias (1023 - 15 = 1008 = 0x3f0 << 52), round 42 dropped bits to even.
  const u64 normal =
      (a - 0x3f00000000000000ull + 0x1ffffffffffull + ((a >> 42) & 1u)) >> 42;
  // Below 2^-14: adding 2^28 makes the last place 2^-24.
  const double da = __builtin_bit_cast(double, a);
  const u64 sub = __builtin_bit_cast(u64, da + 268435456.0) - 0x41b0000000000000ull;
  const u64 nan = 0x7e00u | ((a >> 42) & 0x03ffu);
  u64 r = blend(mask64(a < 0x3f10000000000000ull), sub, normal);  // 2^-14
  r = blend(mask64(a >= 0x40effe0000000000ull), u64{0x7c00u}, r);  // 65520
  r = blend(mask64(a > 0x7ff0000000000000ull), nan, r);
  return static_cast<u16>(static_cast<u32>(r) | sign);
}

// binary16 -> float (exact).
constexpr float to_float(u16 h) {
  const u32 sign = static_cast<u32>(h & 0x8000u) << 16;
  const u32 a = h & 0x7fffu;
  const u32 normal = (a << 13) + 0x38000000u;
  const u32 infnan = (a << 13) | 0x7f800000u;
  // Subnormals and zero: (2^-14 * (1 + m/1024)) - 2^-14 = m * 2^-24, exact.
  const float sub = __builtin_bit_cast(float, 0x38800000u | (a << 13)) -
                    __builtin_bit_cast(float, 0x38800000u);
  u32 r = blend(mask32(a >= 0x7c00u), infnan, normal);
  r = blend(mask32(a < 0x0400u), __builtin_bit_cast(u32, sub), r);
  return __builtin_bit_cast(float, r | sign);
}

template <class T> struct is_integer { static constexpr bool value = false; };
#define CRUX_HALF_INT_TYPE(T) \
  template <> struct is_integer<T> { static constexpr bool value = true; };
CRUX_HALF_INT_TYPE(bool)
CRUX_HALF_INT_TYPE(char)
CRUX_HALF_INT_TYPE(signed char)
CRUX_HALF_INT_TYPE(unsigned char)
CRUX_HALF_INT_TYPE(short)
CRUX_HALF_INT_TYPE(unsigned short)
CRUX_HALF_INT_TYPE(int)
CRUX_HALF_INT_TYPE(unsigned int)
CRUX_HALF_INT_TYPE(long)
CRUX_HALF_INT_TYPE(unsigned long)
CRUX_HALF_INT_TYPE(long long)
CRUX_HALF_INT_TYPE(unsigned long long)
#undef CRUX_HALF_INT_TYPE

}  // namespace half_bits
}  // namespace detail

class half {
 public:
  half() = default;
  constexpr half(const half&) = default;
  constexpr half& operator=(const half&) = default;

  constexpr half(float f) : bits_(detail::half_bits::from_float(f)) {}
  constexpr half(double d) : bits_(detail::half_bits::from_double(d)) {}
  template <class I>
    requires detail::half_bits::is_integer<I>::value
  constexpr half(I i) : half(static_cast<double>(i)) {}

  constexpr operator float() const { return detail::half_bits::to_float(bits_); }

  // Arithmetic: through float, rounded back to half per operation.
  constexpr half& operator+=(half o) { return *this = half(float(*this) + float(o)); }
  constexpr half& operator-=(half o) { return *this = half(float(*this) - float(o)); }
  constexpr half& operator*=(half o) { return *this = half(float(*this) * float(o)); }
  constexpr half& operator/=(half o) { return *this = half(float(*this) / float(o)); }
  constexpr half& operator++() { return *this += half(1.0f); }
  constexpr half operator++(int) { half t = *this; *this += half(1.0f); return t; }
  constexpr half& operator--() { return *this -= half(1.0f); }
  constexpr half operator--(int) { half t = *this; *this -= half(1.0f); return t; }

  // Sign changes act on the bit pattern, so they also flip zeros and NaNs.
  friend constexpr half operator-(half a) {
    half r; r.bits_ = static_cast<__UINT16_TYPE__>(a.bits_ ^ 0x8000u); return r;
  }
  friend constexpr half operator+(half a) { return a; }

#define CRUX_HALF_BINARY(op)                                                          \
  friend constexpr half operator op(half a, half b) { return half(float(a) op float(b)); } \
  friend constexpr float operator op(half a, float b) { return float(a) op b; }           \
  friend constexpr float operator op(float a, half b) { return a op float(b); }           \
  friend constexpr double operator op(half a, double b) { return double(float(a)) op b; } \
  friend constexpr double operator op(double a, half b) { return a op double(float(b)); } \
  template <class I>                                                                      \
    requires detail::half_bits::is_integer<I>::value                                      \
  friend constexpr half operator op(half a, I b) { return a op half(b); }                 \
  template <class I>                                                                      \
    requires detail::half_bits::is_integer<I>::value                                      \
  friend constexpr half operator op(I a, half b) { return half(a) op b; }
  CRUX_HALF_BINARY(+)
  CRUX_HALF_BINARY(-)
  CRUX_HALF_BINARY(*)
  CRUX_HALF_BINARY(/)
#undef CRUX_HALF_BINARY

#define CRUX_HALF_COMPARE(op)                                                            \
  friend constexpr bool operator op(half a, half b) { return float(a) op float(b); }     \
  friend constexpr bool operator op(half a, float b) { return float(a) op b; }           \
  friend constexpr bool operator op(float a, half b) { return a op float(b); }           \
  friend constexpr bool operator op(half a, double b) { return double(float(a)) op b; }  \
  friend constexpr bool operator op(double a, half b) { return a op double(float(b)); }  \
  template <class I>                                                                     \
    requires detail::half_bits::is_integer<I>::value                                     \
  friend constexpr bool operator op(half a, I b) { return double(float(a)) op double(b); } \
  template <class I>                                                                     \
    requires detail::half_bits::is_integer<I>::value                                     \
  friend constexpr bool operator op(I a, half b) { return double(a) op double(float(b)); }
  CRUX_HALF_COMPARE(==)
  CRUX_HALF_COMPARE(!=)
  CRUX_HALF_COMPARE(<)
  CRUX_HALF_COMPARE(>)
  CRUX_HALF_COMPARE(<=)
  CRUX_HALF_COMPARE(>=)
#undef CRUX_HALF_COMPARE

 private:
  __UINT16_TYPE__ bits_;
};

static_assert(sizeof(half) == 2, "sycl::half must be 16 bits");

}  // namespace sycl

#endif  // CRUX_SYCL_DETAIL_HALF_TYPE_HPP
