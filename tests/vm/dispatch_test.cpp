// The dispatch engine: candidate walk, second pass, host fallback, argument
// check, status 0x100 and the two messages.
#include <gtest/gtest.h>

#include <veld/crux/vm.hpp>

#include "core/arch.hpp"
#include "dispatch/dispatch.hpp"
#include "core/global_state.hpp"
#include "functions/abs/abs.hpp"

// Kernel rows as the GPU launch layer will add them, on a probe entry.
CRUX_VM_DECLARE_KERNEL_ENTRY(probe, h, la, gen_fp32cast, 0x1100)
sycl::event veld::crux::vm::detail::gpu::zanth::probe_h_la_gen_fp32cast(const input::vxx&, TuningInfo) {
    return sycl::event{};
}

namespace {

namespace vm = veld::crux::vm;
namespace detail = vm::detail;
using detail::enums::dispatch_flags;
using detail::enums::xpu_arch_flags;
using mode = vm::enums::mode;

sycl::event noop(const detail::input::vxx&, detail::TuningInfo) { return sycl::event{}; }

detail::dispatch_table table_of(std::initializer_list<std::uint64_t> keys) {
    detail::dispatch_table t;
    for (std::uint64_t k : keys) t.emplace(dispatch_flags(k), &noop);
    return t;
}

const auto kGpuFp64 = xpu_arch_flags::zanth | xpu_arch_flags::gpu | xpu_arch_flags::fp64 |
                      xpu_arch_flags::discrete | xpu_arch_flags::pyxis;
const auto kGpuNoFp64 = xpu_arch_flags::zanth | xpu_arch_flags::gpu | xpu_arch_flags::nofp64 |
                        xpu_arch_flags::discrete | xpu_arch_flags::lyra;
const auto kCarina = xpu_arch_flags::zanth | xpu_arch_flags::gpu | xpu_arch_flags::fp64 |
                     xpu_arch_flags::integrated | xpu_arch_flags::carina;
const auto kCpu = xpu_arch_flags::zanth | xpu_arch_flags::cpu;
const auto kAccel = xpu_arch_flags::accelerator;

// Every key of abs's full table: host classic keys and kernel keys.
const std::initializer_list<std::uint64_t> kAbsKeys = {
    0x400008011,  0x400008012,  0x400008014,  0x800008011,  0x800008012,  0x800008014,  0x1000008011,
    0x1000008012, 0x1000008014, 0x1800008011, 0x1800008012, 0x1800008014, 0x100001121, 0x100001122,
    0x100001124,  0x400000121,  0x400000122,  0x400000124,  0x800000121,  0x800000122,  0x800000124,
    0x1000000121, 0x1000000122, 0x1000000124, 0x1800000121, 0x1800000122, 0x1800000124};

struct select_case {
    const char* what;
    std::initializer_list<std::uint64_t> keys;
    dispatch_flags precision;
    xpu_arch_flags arch;
    std::uint32_t mode;
    const char* name;
    std::uint64_t expected; // 0: nothing selected
};

TEST(DispatchEngine, SelectionTable) {
    const select_case cases[] = {
        {"float gpu default: gen kernel at ha", {0x400000124, 0x400008014}, dispatch_flags::s, kGpuFp64, 0x1811204,
         "abs", 0x400000124},
        {"la asked: la kernel before any ha key", {0x400000122, 0x400000124, 0x400008012}, dispatch_flags::s,
         kGpuFp64, 0x181120C, "abs", 0x400000122},
        {"ep asked, only la and ha: la", {0x400000122, 0x400000124}, dispatch_flags::s, kGpuFp64, 0x181120F, "abs",
         0x400000122},
        {"nolut before gen", {0x400000424, 0x400000124}, dispatch_flags::s, kGpuFp64, 0x1811204, "abs",
         0x400000424},
        {"half on cpu: half through float", kAbsKeys, dispatch_flags::h, kCpu, 0x1811204, "abs", 0x100001124},
        {"float on cpu, not cyclic: host", kAbsKeys, dispatch_flags::s, kCpu, 0x1811204, "abs", 0x400008014},
        {"float on cpu, cyclic: gen kernel", kAbsKeys, dispatch_flags::s, kCpu, 0x1814204, "abs", 0x400000124},
        {"half on gpu without fp64: nothing", kAbsKeys, dispatch_flags::h, kGpuNoFp64, 0x1811204, "abs", 0},
        {"complex double on gpu without fp64: host", kAbsKeys, dispatch_flags::z, kGpuNoFp64, 0x1811204, "abs",
         0x1800008014},
        {"half on accelerator: nothing", kAbsKeys, dispatch_flags::h, kAccel, 0x1811204, "abs", 0},
        {"double kernels only at ep, any accuracy: second pass", {0x800000121, 0x800008014}, dispatch_flags::d,
         kGpuFp64, 0x1811204, "f", 0x800000121},
        {"double kernels only at ep, fallback host: host ha", {0x800000121, 0x800008014}, dispatch_flags::d,
         kGpuFp64, 0x1111204, "f", 0x800008014},
        {"double kernels only at ep, fallback none", {0x800000121, 0x800008014}, dispatch_flags::d, kGpuFp64,
         0x1211204, "f", 0},
        {"second pass walks ha, la, ep", {0x800000121, 0x800000122}, dispatch_flags::d, kGpuFp64, 0x1811204, "f",
         0x800000122},
        {"no second pass on cpu", {0x400000121}, dispatch_flags::s, kCpu, 0x1814204, "f", 0},
        {"host walk from the asked level", {0x400008011, 0x400008014}, dispatch_flags::s, kCpu, 0x181120F, "f",
         0x400008011},
        {"nofp64 feature is never a candidate", {0x400000224}, dispatch_flags::s, kGpuFp64, 0x1811204, "f", 0},
        {"complex double ln on carina: host", {0x1800000124, 0x1800008014}, dispatch_flags::z, kCarina, 0x1811204,
         "ln", 0x1800008014},
        {"complex double ln elsewhere: kernel", {0x1800000124, 0x1800008014}, dispatch_flags::z, kGpuFp64,
         0x1811204, "ln", 0x1800000124},
        {"complex double abs on carina: kernel", {0x1800000124, 0x1800008014}, dispatch_flags::z, kCarina,
         0x1811204, "abs", 0x1800000124},
        {"unknown accuracy value counts as ha", {0x400000122, 0x400000124}, dispatch_flags::s, kGpuFp64, 0x1811201,
         "f", 0x400000124},
    };
    for (const select_case& c : cases) {
        const detail::dispatch_table t = table_of(c.keys);
        EXPECT_EQ(std::uint64_t(detail::select_key(c.precision, c.arch, mode(c.mode), c.name, t)), c.expected)
            << c.what;
    }
}

// A record whose check result and precision the test sets.
class probe_record : public detail::input::vxx {
public:
    bool check(bool raise) const override {
        last_raise = raise;
        return ok;
    }
    detail::enums::dispatch_flags get_prec() const override { return precision; }
    bool ok = true;
    mutable bool last_raise = false;
    detail::enums::dispatch_flags precision = dispatch_flags::s;
};

int g_calls = 0;
int g_level = 0;
sycl::event counting(const detail::input::vxx&, detail::TuningInfo t) {
    ++g_calls;
    g_level = t.unroll_level;
    return sycl::event{};
}

class DispatchOnCpu : public ::testing::Test {
protected:
    void SetUp() override {
        vm::clear_status(q);
        g_calls = 0;
    }
    void prepare(probe_record& r, std::uint32_t m) { r.set_common("abs", q, 4, mode(m)); }
    sycl::queue q{sycl::cpu_selector_v};
    detail::dispatch_table table = [] {
        detail::dispatch_table t;
        t.emplace(dispatch_flags(0x400008014), &counting);
        return t;
    }();
};

TEST_F(DispatchOnCpu, RunsSelectedImplementation) {
    probe_record r;
    prepare(r, 0);
    detail::dispatch(r, table);
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(g_level, 1);
    EXPECT_TRUE(r.last_raise);
    EXPECT_EQ(vm::get_status(q), vm::enums::status(0));
}

TEST_F(DispatchOnCpu, QuietFailedCheckRecordsNotComputed) {
    vm::set_status(q, vm::enums::status::overflow);
    probe_record r;
    r.ok = false;
    prepare(r, 0x20000);
    sycl::event e = detail::dispatch(r, table);
    EXPECT_EQ(g_calls, 0);
    EXPECT_FALSE(r.last_raise);
    EXPECT_EQ(e, detail::get_null_event());
    EXPECT_EQ(vm::get_status(q), vm::enums::status(0x104)); // ORed, not stored
}

TEST_F(DispatchOnCpu, FailedCheckThrowsMessageE) {
    probe_record r;
    r.ok = false;
    prepare(r, 0);
    try {
        detail::dispatch(r, table);
        FAIL() << "no exception";
    } catch (const veld::crux::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "veld::crux::vector_math::abs: invalid argument: "
                               "device: cpu; precision: s/float; accuracy: ha; feature: classic; ; api: linear");
    }
    probe_record strided;
    strided.ok = false;
    strided.precision = dispatch_flags::h;
    prepare(strided, 0);
    strided.in_slices.push_back({0, 1, 1});
    try {
        detail::dispatch(strided, table);
        FAIL() << "no exception";
    } catch (const veld::crux::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "veld::crux::vector_math::abs: invalid argument: ; api: strided");
    }
    EXPECT_EQ(g_calls, 0);
}

TEST_F(DispatchOnCpu, NothingFoundMessageDOrStatus) {
    probe_record r;
    r.precision = dispatch_flags::h;
    prepare(r, 0x400000);
    const std::string arch = detail::describe_arch(detail::get_xpu_arch_flags(&q));
    try {
        detail::dispatch(r, table);
        FAIL() << "no exception";
    } catch (const veld::crux::unimplemented& e) {
        EXPECT_EQ(std::string(e.what()), "veld::crux::vector_math::abs: unimplemented functionality: mode: acc: ha; "
                                         "slice: normal; badarg: exception; precision: precision: h/half; "
                                         "; architecture: " + arch);
    }
    EXPECT_EQ(vm::get_status(q), vm::enums::status(0));

    probe_record quiet;
    quiet.precision = dispatch_flags::h;
    prepare(quiet, 0);
    EXPECT_EQ(detail::dispatch(quiet, table), detail::get_null_event());
    EXPECT_EQ(vm::get_status(q), vm::enums::status::not_computed);
}

TEST(CpuClassification, CpuWordHasNoGpuBits) {
    sycl::queue q{sycl::cpu_selector_v};
    const auto w = std::uint64_t(detail::get_xpu_arch_flags(&q));
    EXPECT_EQ(w & ~std::uint64_t(xpu_arch_flags::zanth), std::uint64_t(xpu_arch_flags::cpu));
    EXPECT_TRUE(detail::xpu_has_arch_flag(&q, xpu_arch_flags::cpu));
    EXPECT_FALSE(detail::xpu_has_arch_flag(&q, xpu_arch_flags::gpu | xpu_arch_flags::accelerator));
}

TEST(DispatchRows, KernelRowKey) {
    using namespace veld::crux::vm::detail;
    const dispatch_table t = make_dispatch_table({CRUX_VM_KERNEL_ROW(probe, h, la, gen_fp32cast, 0x1100)});
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(std::uint64_t(t.begin()->first), 0x100001122u);
}

TEST(DispatchRows, FirstOfTwoEqualKeysWins) {
    const detail::dispatch_table t = detail::make_dispatch_table(
        {{dispatch_flags(0x400008014), &counting}, {dispatch_flags(0x400008014), &noop}});
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(*t.begin()->second.target<detail::impl_fn>(), &counting);
}

TEST(AbsTable, HoldsEveryKey) {
    const detail::dispatch_table& t = detail::abs_dispatch_table();
    EXPECT_EQ(t.size(), kAbsKeys.size());
    for (std::uint64_t k : kAbsKeys) EXPECT_EQ(t.count(dispatch_flags(k)), 1u) << std::hex << k;
}

} // namespace
