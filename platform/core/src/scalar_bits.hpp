// Bit access and fused multiply-add for the per-element routines of the
// core library.  Compiled into every instruction-set build (see
// classic_function.hpp), hence the inline namespace.
#pragma once

#include <cstdint>

#include "classic_function.hpp"

namespace crux::core::fn {
inline namespace CRUX_CORE_ISA_NS {

inline uint32_t bits(float x) { return __builtin_bit_cast(uint32_t, x); }
inline uint64_t bits(double x) { return __builtin_bit_cast(uint64_t, x); }
inline float float_from_bits(uint32_t u) { return __builtin_bit_cast(float, u); }
inline double double_from_bits(uint64_t u) { return __builtin_bit_cast(double, u); }
// High 32-bit word of a double's pattern.
inline uint32_t high_word(double x) { return static_cast<uint32_t>(bits(x) >> 32); }
// Biased exponent fields.
inline uint32_t exponent_field(float x) { return (bits(x) >> 23) & 0xFF; }
inline uint32_t exponent_field(double x) { return static_cast<uint32_t>(bits(x) >> 52) & 0x7FF; }

// One rounding: exact whether the instruction set has the operation or the
// C library emulates it.
inline float fma(float a, float b, float c) { return __builtin_fmaf(a, b, c); }
inline double fma(double a, double b, double c) { return __builtin_fma(a, b, c); }

}  // namespace CRUX_CORE_ISA_NS
}  // namespace crux::core::fn
