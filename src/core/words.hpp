// Internal words of the runtime: dispatch keys, device descriptions and the
// tuning value handed to every implementation (the mode word is decoded in
// core/mode_word.hpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include <veld/crux/vm/enums.hpp>

#include "core/mode_word.hpp"

namespace veld::crux::vm::detail {

namespace enums {

// Key of the per-function dispatch tables:
// (precision << 32) | feature | device | accuracy.
enum class dispatch_flags : std::uint64_t {
    none = 0,
    // accuracy, bits 0-2
    ep = 0x1,
    la = 0x2,
    ha = 0x4,
    // device, bits 4-7
    cpu = 0x10, // the host classic library
    gpu = 0x20, // a SYCL kernel on whatever device the queue has
    // feature, bits 8-15
    gen = 0x100,
    nofp64 = 0x200,
    nolut = 0x400,
    fp64only = 0x800,
    fp32cast = 0x1000,
    classic = 0x8000,
    // precision, bits 32-39
    h = 0x100000000,
    s = 0x400000000,
    d = 0x800000000,
    c = 0x1000000000,
    z = 0x1800000000,
    untyped = 0xFF00000000,
};

constexpr std::uint64_t kAccuracyMask = 0x7;
constexpr std::uint64_t kDeviceMask = 0xF0;
constexpr std::uint64_t kFeatureMask = 0xFF00;
constexpr std::uint64_t kPrecisionMask = 0xFF00000000;

constexpr dispatch_flags operator|(dispatch_flags a, dispatch_flags b) {
    return dispatch_flags(std::uint64_t(a) | std::uint64_t(b));
}
constexpr dispatch_flags operator&(dispatch_flags a, dispatch_flags b) {
    return dispatch_flags(std::uint64_t(a) & std::uint64_t(b));
}

// The tables hash a key by its value modulo 997.
struct dispatch_flags_hash {
    std::size_t operator()(dispatch_flags f) const noexcept {
        return static_cast<std::size_t>(std::uint64_t(f) % 997u);
    }
};

// Description of the device of a queue; recomputed on every call.
enum class xpu_arch_flags : std::uint64_t {
    none = 0,
    cetus = 0x2,
    lyra = 0x4,
    lyra2 = 0x8,
    hydra = 0x10,
    pyxis = 0x20,
    pyxis_next = 0x40,
    carina = 0x80,
    discrete = 0x100000000,
    integrated = 0x200000000,
    nofp64 = 0x400000000,
    fp64 = 0x800000000,
    cpu = 0x1000000000000,
    gpu = 0x2000000000000,
    accelerator = 0x4000000000000,
    zanth = 0x8000000000000000,
};

constexpr xpu_arch_flags operator|(xpu_arch_flags a, xpu_arch_flags b) {
    return xpu_arch_flags(std::uint64_t(a) | std::uint64_t(b));
}
constexpr xpu_arch_flags operator&(xpu_arch_flags a, xpu_arch_flags b) {
    return xpu_arch_flags(std::uint64_t(a) & std::uint64_t(b));
}
constexpr bool has(xpu_arch_flags word, xpu_arch_flags bit) {
    return (std::uint64_t(word) & std::uint64_t(bit)) != 0;
}

} // namespace enums

// Handed by value to every implementation; read by the GPU fast path.
struct TuningInfo {
    std::int32_t unroll_level = 1;
};

} // namespace veld::crux::vm::detail
