// Mode words, dispatch keys and the unroll rule.
#include <gtest/gtest.h>

#include "core/arch.hpp"
#include "dispatch/dispatch.hpp"
#include "core/words.hpp"

namespace {

using veld::crux::vm::detail::merge_mode;
using veld::crux::vm::detail::enums::dispatch_flags;
using veld::crux::vm::detail::enums::dispatch_flags_hash;
using veld::crux::vm::detail::enums::xpu_arch_flags;
using mode = veld::crux::vm::enums::mode;
namespace detail = veld::crux::vm::detail;

struct merge_case {
    std::uint32_t base, over, expected;
};

TEST(ModeMerge, FieldByField) {
    const merge_case cases[] = {
        {0x1811204, 0x0, 0x1811204},          // 0 keeps the base
        {0x1811204, 0x4000, 0x1814204},       // only the slice field changes
        {0x1811204, 0x30F, 0x181130F},        // accuracy and status field replaced whole
        {0x1811204, 0x1, 0x1811201},          // a value that names no level is kept
        {0x1811204, 0x80, 0x1811204},         // bits outside the fields are dropped
        {0x1811204, 0x8000, 0x1811204},
        {0x1811204, 0x2000F, 0x182120F},      // ep, quiet
        {0x1811204, 0x400000, 0x1411204},     // fallback field replaced whole
        {0x1811204, 0x2000000, 0x2811204},    // the unnamed field merges too
        {0x80 | 0x1811204, 0x4, 0x1811284},   // base bits outside the fields stay
    };
    for (const merge_case& c : cases) {
        EXPECT_EQ(static_cast<std::uint32_t>(merge_mode(mode(c.base), mode(c.over))), c.expected)
            << std::hex << c.base << " <- " << c.over;
    }
}

TEST(DispatchKey, LayoutAndHash) {
    const dispatch_flags k = dispatch_flags::s | dispatch_flags::gen | dispatch_flags::gpu | dispatch_flags::ha;
    EXPECT_EQ(std::uint64_t(k), 0x400000124u);
    EXPECT_EQ(dispatch_flags_hash{}(k), 0x400000124u % 997u);
    EXPECT_EQ(std::uint64_t(dispatch_flags::h | dispatch_flags::gen | dispatch_flags::fp32cast |
                            dispatch_flags::gpu | dispatch_flags::ep),
              0x100001121u);
    EXPECT_EQ(std::uint64_t(dispatch_flags::s | dispatch_flags::classic | dispatch_flags::cpu | dispatch_flags::ep),
              0x400008011u);
}

TEST(DispatchKey, Descriptions) {
    EXPECT_EQ(detail::describe_dispatch_flags(dispatch_flags(0x400000124), true),
              "device: gpu; precision: s/float; accuracy: ha; feature: gen; ");
    EXPECT_EQ(detail::describe_dispatch_flags(dispatch_flags(0x400000124), false),
              "device: gpu; precision: s/float; accuracy: ha; ");
    // A combined feature has no text.
    EXPECT_EQ(detail::describe_dispatch_flags(dispatch_flags(0x100001121), true),
              "device: gpu; precision: h/half; accuracy: ep; ");
    EXPECT_EQ(detail::describe_dispatch_flags(dispatch_flags(0x1800008012), true),
              "device: cpu; precision: z/complex_double; accuracy: la; feature: classic; ");
    EXPECT_EQ(detail::describe_dispatch_flags(dispatch_flags(0), true), "");

    EXPECT_EQ(detail::describe_mode(mode(0)), "not_defined");
    EXPECT_EQ(detail::describe_mode(mode(0x1811204)), "acc: ha; slice: normal; badarg: exception");
    EXPECT_EQ(detail::describe_mode(mode(0x182410F)), "acc: ep; global_status_report; slice: cyclic; badarg: quiet;");
    EXPECT_EQ(detail::describe_mode(mode(0x2000C)), "acc: la; badarg: quiet;");

    EXPECT_EQ(detail::describe_arch(xpu_arch_flags::zanth | xpu_arch_flags::gpu | xpu_arch_flags::nofp64 |
                                    xpu_arch_flags::discrete | xpu_arch_flags::lyra),
              "nofp64;lyra;discrete;gpu;zanth;");
    EXPECT_EQ(detail::describe_arch(xpu_arch_flags::gpu | xpu_arch_flags::fp64 | xpu_arch_flags::integrated |
                                    xpu_arch_flags::carina),
              "carina;integrated;gpu;");
    EXPECT_EQ(detail::describe_arch(xpu_arch_flags::none), "");
}

struct tuning_case {
    xpu_arch_flags arch;
    dispatch_flags precision;
    std::uint64_t key;
    int level;
};

TEST(TuningRule, UnrollLevels) {
    const auto maker = xpu_arch_flags::zanth | xpu_arch_flags::gpu | xpu_arch_flags::fp64 | xpu_arch_flags::discrete;
    const tuning_case cases[] = {
        {maker | xpu_arch_flags::pyxis, dispatch_flags::h, 0x100001124, 4},
        {maker | xpu_arch_flags::pyxis, dispatch_flags::s, 0x400000124, 4},
        {maker | xpu_arch_flags::pyxis, dispatch_flags::d, 0x800000124, 2},
        {maker | xpu_arch_flags::pyxis, dispatch_flags::c, 0x1000000124, 1},
        {maker | xpu_arch_flags::pyxis_next, dispatch_flags::s, 0x400000124, 4},
        {maker | xpu_arch_flags::pyxis_next, dispatch_flags::d, 0x800000124, 1},
        {maker | xpu_arch_flags::hydra, dispatch_flags::s, 0x400000124, 2},
        {maker | xpu_arch_flags::hydra, dispatch_flags::h, 0x100001124, 1},
        {maker | xpu_arch_flags::lyra, dispatch_flags::s, 0x400000124, 1},
        // host keys always 1
        {maker | xpu_arch_flags::pyxis, dispatch_flags::s, 0x400008014, 1},
        // other vendors, integrated GPUs: 1
        {xpu_arch_flags::gpu | xpu_arch_flags::discrete | xpu_arch_flags::pyxis, dispatch_flags::s, 0x400000124, 1},
        {xpu_arch_flags::zanth | xpu_arch_flags::gpu | xpu_arch_flags::integrated | xpu_arch_flags::pyxis,
         dispatch_flags::s, 0x400000124, 1},
    };
    for (const tuning_case& c : cases) {
        EXPECT_EQ(detail::find_tuning_info(c.arch, "abs", c.precision, dispatch_flags(c.key)).unroll_level, c.level)
            << std::hex << std::uint64_t(c.arch) << " " << c.key;
    }
}

TEST(DeviceRows, DefaultRowWhenIdUnknownOrUnmatched) {
    EXPECT_EQ(detail::gpu_row_of_device_id(std::nullopt), xpu_arch_flags::discrete | xpu_arch_flags::pyxis_next);
    EXPECT_EQ(detail::gpu_row_of_device_id(0x0001u), xpu_arch_flags::discrete | xpu_arch_flags::pyxis_next);
    // lyra2 is reached by three rows, every other generation by one.
    EXPECT_EQ(detail::gpu_row_of_device_id(0x4612u), xpu_arch_flags::integrated | xpu_arch_flags::lyra2);
    EXPECT_EQ(detail::gpu_row_of_device_id(0x4912u), xpu_arch_flags::discrete | xpu_arch_flags::lyra2);
    EXPECT_EQ(detail::gpu_row_of_device_id(0x0BD5u), xpu_arch_flags::discrete | xpu_arch_flags::hydra);
    EXPECT_EQ(detail::gpu_row_of_device_id(0x7D00u), xpu_arch_flags::integrated | xpu_arch_flags::carina);
}

} // namespace
