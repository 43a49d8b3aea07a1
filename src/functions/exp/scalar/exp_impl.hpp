// Internal helpers shared by the exponential's scalar functor sources.
#pragma once

#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar::impl {

// Element of the double read-only tables: stored by bit pattern, read as a
// pattern or as a double.
union _zop_dp_union_t {
  uint64_t w;
  double f;
};

namespace {

// A double assembled from its high (sign, exponent, top 20 fraction bits)
// and low 32-bit words.
CRUX_SCALAR_INLINE constexpr double f64_from_words(uint32_t hi, uint32_t lo) noexcept {
  return f64_from_bits((static_cast<uint64_t>(hi) << 32) | lo);
}
CRUX_SCALAR_INLINE constexpr uint32_t high_word(double x) noexcept { return static_cast<uint32_t>(bits(x) >> 32); }
CRUX_SCALAR_INLINE constexpr uint32_t low_word(double x) noexcept { return static_cast<uint32_t>(bits(x)); }

}  // namespace

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar::impl
