// The public mode and status words of the vector-math functions.
#pragma once

#include <cstdint>

namespace veld::crux::vm::enums {

// Mode word of a call or a queue: six independent fields; a field whose
// bits are all 0 counts as not given and keeps the value underneath.
enum class mode : std::uint32_t {
    not_defined = 0,

    // accuracy (mask 0xF)
    ha = 0x4,
    la = 0xC,
    ep = 0xF,

    // status report (mask 0x300)
    global_status_report = 0x100,
    status_report_none = 0x200,

    // slice treatment (mask 0x7000)
    slice_normal = 0x1000,
    slice_minimum = 0x2000,
    slice_cyclic = 0x4000,

    // bad arguments (mask 0x30000)
    badarg_exception = 0x10000,
    badarg_quiet = 0x20000,

    // fallback when no kernel fits (mask 0xF00000)
    fallback_host = 0x100000,
    fallback_none = 0x200000,
    fallback_exception = 0x400000,
    fallback_any_accuracy = 0x800000,

    // the default word of a queue that never had set_mode
    default_mode = 0x1811204,
};

// Status bits accumulated per queue and reported per element.
enum class status : std::uint32_t {
    success = 0,
    out_of_domain = 0x1,
    singularity = 0x2,
    overflow = 0x4,
    underflow = 0x8,
    accuracy_warning = 0x80,
    not_computed = 0x100,
};

constexpr mode operator|(mode a, mode b) { return mode(std::uint32_t(a) | std::uint32_t(b)); }
constexpr mode operator&(mode a, mode b) { return mode(std::uint32_t(a) & std::uint32_t(b)); }
constexpr mode& operator|=(mode& a, mode b) { return a = a | b; }
constexpr status operator|(status a, status b) { return status(std::uint32_t(a) | std::uint32_t(b)); }
constexpr status operator&(status a, status b) { return status(std::uint32_t(a) & std::uint32_t(b)); }
constexpr status& operator|=(status& a, status b) { return a = a | b; }

} // namespace veld::crux::vm::enums
