// The host runtime's chunk loop of the linear kernels: work items [lo, hi)
// of a kernel that computes out[i] from in[i] (or from a[i] and b[i]) are run as two-pass blocks
// (internal/two_pass.hpp) over the tag's body, in every per-instruction-set
// copy of the runtime's kernel loop.  The statuses are dropped, as the
// kernels drop them.  Input and output may be the same array (in place): a
// block that overlaps its output is computed into a local block first, so
// the full body of the second pass still reads the original arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "internal/two_pass.hpp"

namespace veld::crux::vm::detail::gpu::zanth {

// Tags that name their scalar body (gpu/functor.hpp).
template <typename F>
concept has_body = requires { F::body; };

template <has_body F, typename Tin, typename Tout>
__attribute__((always_inline)) inline void host_chunk(const Tin* in, Tout* out, std::size_t lo, std::size_t hi) {
    namespace scalar = ::veld::crux::vm::detail::gpu::zanth::scalar::impl;
    constexpr std::size_t kBlock = static_cast<std::size_t>(scalar::kTwoPassBlock);
    for (std::size_t k = lo; k < hi; k += kBlock) {
        const std::size_t len = hi - k < kBlock ? hi - k : kBlock;
        const Tin* a = in + k;
        Tout* y = out + k;
        const auto a_lo = reinterpret_cast<std::uintptr_t>(a), a_hi = a_lo + len * sizeof(Tin);
        const auto y_lo = reinterpret_cast<std::uintptr_t>(y), y_hi = y_lo + len * sizeof(Tout);
        if (y_hi <= a_lo || a_hi <= y_lo) {
            (void)scalar::two_pass<F::body>(a, y, static_cast<std::int64_t>(len));
        } else {
            Tout block[kBlock];
            (void)scalar::two_pass<F::body>(a, block, static_cast<std::int64_t>(len));
            std::memcpy(static_cast<void*>(y), block, len * sizeof(Tout));
        }
    }
}

// Two inputs: out[i] from in0[i] and in1[i], the same rules (a block that
// overlaps either input goes through the local block).
template <has_body F, typename Tin, typename Tout>
__attribute__((always_inline)) inline void host_chunk(const Tin* in0, const Tin* in1, Tout* out, std::size_t lo,
                                                      std::size_t hi) {
    namespace scalar = ::veld::crux::vm::detail::gpu::zanth::scalar::impl;
    constexpr std::size_t kBlock = static_cast<std::size_t>(scalar::kTwoPassBlock);
    for (std::size_t k = lo; k < hi; k += kBlock) {
        const std::size_t len = hi - k < kBlock ? hi - k : kBlock;
        const Tin* a = in0 + k;
        const Tin* b = in1 + k;
        Tout* y = out + k;
        const auto a_lo = reinterpret_cast<std::uintptr_t>(a), a_hi = a_lo + len * sizeof(Tin);
        const auto b_lo = reinterpret_cast<std::uintptr_t>(b), b_hi = b_lo + len * sizeof(Tin);
        const auto y_lo = reinterpret_cast<std::uintptr_t>(y), y_hi = y_lo + len * sizeof(Tout);
        if ((y_hi <= a_lo || a_hi <= y_lo) && (y_hi <= b_lo || b_hi <= y_lo)) {
            (void)scalar::two_pass<F::body>(a, b, y, static_cast<std::int64_t>(len));
        } else {
            Tout block[kBlock];
            (void)scalar::two_pass<F::body>(a, b, block, static_cast<std::int64_t>(len));
            std::memcpy(static_cast<void*>(y), block, len * sizeof(Tout));
        }
    }
}

} // namespace veld::crux::vm::detail::gpu::zanth
