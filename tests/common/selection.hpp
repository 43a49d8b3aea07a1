// The key the dispatch engine selects for a record of one precision on a
// queue's device under a mode, checked against a function's table of
// expectations (its engine's-choice test is then that table alone).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include <sycl/sycl.hpp>

#include <veld/crux/vm/enums.hpp>

#include "core/arch.hpp"
#include "core/words.hpp"
#include "dispatch/dispatch.hpp"

namespace vm_test {

// The precision bits of the dispatch word per element letter.
namespace precision {
constexpr std::uint64_t h = 0x100000000, s = 0x400000000, d = 0x800000000, c = 0x1000000000, z = 0x1800000000;
} // namespace precision

// The key the engine runs for function `f` (table `table`), or 0 for none.
inline std::uint64_t key_for(sycl::queue& q, std::uint64_t precision, veld::crux::vm::enums::mode m, const char* f,
                             const veld::crux::vm::detail::dispatch_table& table) {
    namespace detail = veld::crux::vm::detail;
    using mode = veld::crux::vm::enums::mode;
    return std::uint64_t(detail::select_key(detail::enums::dispatch_flags(precision), detail::get_xpu_arch_flags(&q),
                                            detail::merge_mode(mode(detail::kDefaultMode), m), f, table));
}

// One expectation: on q's device, precision and mode select `key`.
struct selection {
    sycl::queue* q;
    std::uint64_t precision;
    veld::crux::vm::enums::mode m;
    std::uint64_t key;
};

inline void expect_selections(const char* f, const veld::crux::vm::detail::dispatch_table& table,
                              std::initializer_list<selection> rows) {
    for (const selection& r : rows)
        EXPECT_EQ(key_for(*r.q, r.precision, r.m, f, table), r.key)
            << std::hex << f << ": precision " << r.precision << " mode " << static_cast<std::uint32_t>(r.m);
}

} // namespace vm_test
