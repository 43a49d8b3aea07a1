// Device classification and the unroll rule.
#include "core/arch.hpp"

#include <mutex>

#include "core/global_state.hpp"
#include "internal/runtime_hooks.hpp"

namespace veld::crux::vm::detail {

using enums::dispatch_flags;
using enums::xpu_arch_flags;

namespace {

// Device-id prefixes that assign the maker's GPUs to generation rows.  Only
// bits 4-15 of the id take part; the table is tried from the top.
struct gpu_row {
    std::uint32_t mask;
    std::uint32_t prefix;      // compared with (id & mask); for all_bits rows, unused
    bool all_bits;             // every bit of `mask` must be set in the id
    xpu_arch_flags bits;
};

constexpr gpu_row kGpuRows[] = {
    {0xFF00, 0x4600, false, xpu_arch_flags::integrated | xpu_arch_flags::lyra2},
    {0xFF00, 0x9A00, false, xpu_arch_flags::integrated | xpu_arch_flags::cetus},
    {0x7D00, 0x0000, true, xpu_arch_flags::integrated | xpu_arch_flags::carina},
    {0xFF00, 0x4900, false, xpu_arch_flags::discrete | xpu_arch_flags::lyra2},
    {0xFF00, 0x5600, false, xpu_arch_flags::discrete | xpu_arch_flags::lyra},
    {0xFFF0, 0x0BD0, false, xpu_arch_flags::discrete | xpu_arch_flags::hydra},
    {0xFF00, 0x4F00, false, xpu_arch_flags::discrete | xpu_arch_flags::lyra2},
    {0xFFF0, 0xE210, false, xpu_arch_flags::discrete | xpu_arch_flags::pyxis},
};

constexpr xpu_arch_flags kDefaultRow = xpu_arch_flags::discrete | xpu_arch_flags::pyxis_next;

} // namespace

xpu_arch_flags gpu_row_of_device_id(std::optional<std::uint32_t> id) {
    if (!id) return kDefaultRow;
    for (const gpu_row& row : kGpuRows) {
        const bool match = row.all_bits ? ((*id & row.mask) == row.mask)
                                        : ((*id & row.mask) == row.prefix);
        if (match) return row.bits;
    }
    return kDefaultRow;
}

xpu_arch_flags GlobalState::get_xpu_arch_flags(sycl::queue* q) {
    const std::uint64_t key = get_queue_key(q);
    const sycl::device dev = q->get_device();
    xpu_arch_flags word = xpu_arch_flags::none;
    if (dev.get_info<sycl::info::device::vendor_id>() == kMakerVendorId) word = word | xpu_arch_flags::zanth;
    if (dev.is_cpu()) {
        word = word | xpu_arch_flags::cpu;
    } else if (dev.is_gpu()) {
        word = word | xpu_arch_flags::gpu;
        word = word | (dev.get_info<sycl::info::device::double_fp_config>().empty()
                           ? xpu_arch_flags::nofp64
                           : xpu_arch_flags::fp64);
        // The device-id extension; a device without it takes the default row.
        word = word | gpu_row_of_device_id(runtime::device_id(dev));
    } else {
        word = word | xpu_arch_flags::accelerator;
    }
    std::lock_guard<std::mutex> lock(mutex);
    arch_flags[key] = word;
    return word;
}

xpu_arch_flags get_xpu_arch_flags(sycl::queue* q) {
    GlobalState& s = GlobalState::get_state_object();
    s.get_verbose();
    return s.get_xpu_arch_flags(q);
}

bool xpu_has_arch_flag(sycl::queue* q, xpu_arch_flags f) {
    return (std::uint64_t(get_xpu_arch_flags(q)) & std::uint64_t(f)) != 0;
}

TuningInfo find_tuning_info(xpu_arch_flags arch, const std::string&, dispatch_flags precision,
                            dispatch_flags key) {
    const std::uint64_t p = std::uint64_t(precision) & enums::kPrecisionMask;
    auto level = [&]() -> std::int32_t {
        if ((std::uint64_t(key) & std::uint64_t(dispatch_flags::gpu)) == 0) return 1;
        if (!enums::has(arch, xpu_arch_flags::zanth) || enums::has(arch, xpu_arch_flags::integrated)) return 1;
        if (enums::has(arch, xpu_arch_flags::hydra)) return p == std::uint64_t(dispatch_flags::s) ? 2 : 1;
        if (enums::has(arch, xpu_arch_flags::pyxis)) {
            if (p == std::uint64_t(dispatch_flags::h) || p == std::uint64_t(dispatch_flags::s)) return 4;
            return p == std::uint64_t(dispatch_flags::d) ? 2 : 1;
        }
        if (enums::has(arch, xpu_arch_flags::pyxis_next)) {
            return (p == std::uint64_t(dispatch_flags::h) || p == std::uint64_t(dispatch_flags::s)) ? 4 : 1;
        }
        return 1;
    };
    return TuningInfo{level()};
}

} // namespace veld::crux::vm::detail
