// Constants that several scalar methods share, once, each with its exact bit
// pattern: the splits of ln 2, log2(e), the parts of pi and the masks that
// turn a power of two into sqrt(2) times it.  Freestanding like the methods
// that use them (the prelude only), so the device images compile it too.
#pragma once

#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar::numeric {

// ln 2 rounded to float and double, and what the rounding left out (the
// second part of a two-part reduction x - k*ln2).
inline constexpr float kLn2F = impl::f32_from_bits(0x3F317218u);
inline constexpr float kLn2LoF = impl::f32_from_bits(0xB102E308u);  // ln 2 - kLn2F
inline constexpr double kLn2D = impl::f64_from_bits(0x3FE62E42FEFA39EFull);
inline constexpr double kLn2LoD = impl::f64_from_bits(0x3C7ABC9E3B39803Full);  // ln 2 - kLn2D

// log2(e) = 1/ln 2 rounded to float and double.
inline constexpr float kLog2EF = impl::f32_from_bits(0x3FB8AA3Bu);
inline constexpr double kLog2ED = impl::f64_from_bits(0x3FF71547652B82FEull);

// pi, pi/2 and pi/4 rounded to float and double, and pi - kPiD.
inline constexpr float kPiF = impl::f32_from_bits(0x40490FDBu);
inline constexpr float kPiO2F = impl::f32_from_bits(0x3FC90FDBu);
inline constexpr double kPiD = impl::f64_from_bits(0x400921FB54442D18ull);
inline constexpr double kPiO2D = impl::f64_from_bits(0x3FF921FB54442D18ull);
inline constexpr double kPiO4D = impl::f64_from_bits(0x3FE921FB54442D18ull);
inline constexpr double kPiLoD = impl::f64_from_bits(0x3CA1A62633145C06ull);  // pi - kPiD

// XORed into the fraction field of a power of two (whose bit 22, resp. bit
// 19 of the high word, the scale sets) these give sqrt(2) times it: float's
// whole fraction, double's high word and low word.
inline constexpr uint32_t kSqrt2MaskF = 0x007504F3u;
inline constexpr uint32_t kSqrt2HighMaskD = 0x000EA09Eu;
inline constexpr uint32_t kSqrt2LowD = 0x667F3BCDu;

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar::numeric
