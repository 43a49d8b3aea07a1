// abs end to end on the host path: all 30 overloads on a CPU queue, and the
// host fallback on an emulated GPU queue (device USM staged to the host).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <type_traits>
#include <vector>

#include <veld/crux/vm.hpp>

#include "core/arch.hpp"
#include "cpu/host_driver.hpp"
#include "functions/abs/abs.hpp"
#include "common/emulated_devices.hpp"
#include "common/host_rows.hpp"
#include "common/classic_callback.hpp"
#include "common/vm_names.hpp"

namespace {

using namespace vm_test::names;

template <typename T>
std::vector<T> inputs(std::size_t n);
template <>
std::vector<sycl::half> inputs(std::size_t n) {
    std::vector<sycl::half> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = sycl::half((i % 2 ? -1.0f : 1.0f) * (0.5f + float(i)));
    return v;
}
template <>
std::vector<float> inputs(std::size_t n) {
    std::vector<float> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = (i % 2 ? -1.0f : 1.0f) * (0.5f + float(i));
    return v;
}
template <>
std::vector<double> inputs(std::size_t n) {
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = (i % 3 ? -1.0 : 1.0) * (0.25 + double(i));
    return v;
}
template <>
std::vector<std::complex<float>> inputs(std::size_t n) {
    std::vector<std::complex<float>> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = {3.0f * float(i + 1), -4.0f * float(i + 1)};
    return v;
}
template <>
std::vector<std::complex<double>> inputs(std::size_t n) {
    std::vector<std::complex<double>> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = {-5.0 * double(i + 1), 12.0 * double(i + 1)};
    return v;
}

template <typename Tout, typename Tin>
Tout expected_abs(Tin x) {
    if constexpr (std::is_same_v<Tin, sycl::half>) return sycl::half(std::fabs(float(x)));
    else return static_cast<Tout>(std::abs(x));
}

constexpr std::size_t kN = 12;
constexpr float kSentinel = -777.0f;

// Runs the six forms of abs for one type pair on q.  With device_usm the
// USM forms use device allocations (staged by the host path).
template <typename Tin, typename Tout>
void all_forms(sycl::queue& q, bool device_usm) {
    const std::vector<Tin> a = inputs<Tin>(kN);
    const Tout sentinel = static_cast<Tout>(kSentinel);
    auto expect_linear = [&](const std::vector<Tout>& y, std::size_t count, const char* form) {
        for (std::size_t i = 0; i < kN; ++i) {
            const Tout want = i < count ? expected_abs<Tout>(a[i]) : sentinel;
            EXPECT_EQ(y[i], want) << form << " element " << i;
        }
    };
    // Input slice {1, 5, 2} into output slice {0, 5, 2}: y[2k] = |a[1 + 2k]|.
    const slice sa{1, 5, 2}, sy{0, 5, 2};
    auto expect_sliced = [&](const std::vector<Tout>& y, const char* form) {
        for (std::size_t i = 0; i < kN; ++i) {
            const bool selected = i % 2 == 0 && i / 2 < 5;
            const Tout want = selected ? expected_abs<Tout>(a[1 + i]) : sentinel;
            EXPECT_EQ(y[i], want) << form << " element " << i;
        }
    };

    // USM form.
    {
        std::vector<Tout> y(kN, sentinel);
        if (device_usm) {
            Tin* da = sycl::malloc_device<Tin>(kN, q);
            Tout* dy = sycl::malloc_device<Tout>(kN, q);
            q.memcpy(dy, y.data(), kN * sizeof(Tout)).wait();
            sycl::event copied = q.memcpy(da, a.data(), kN * sizeof(Tin));
            vm::abs(q, 10, da, dy, {copied}).wait();
            q.memcpy(y.data(), dy, kN * sizeof(Tout)).wait();
            sycl::free(da, q);
            sycl::free(dy, q);
        } else {
            vm::abs(q, 10, a.data(), y.data()).wait();
        }
        expect_linear(y, 10, "usm");
    }
    // Buffer form: n = 0 computes as many as the shorter buffer holds.
    {
        std::vector<Tout> y(kN, sentinel);
        {
            sycl::buffer<Tin, 1> ba{a.data(), sycl::range<1>(kN)};
            sycl::buffer<Tout, 1> by{y.data(), sycl::range<1>(9)};
            vm::abs(q, 0, ba, by);
        }
        expect_linear(y, 9, "buffer");
    }
    // Span form: the shorter span sets the count.
    {
        std::vector<Tout> y(kN, sentinel);
        vm::abs(q, sycl::span<const Tin>(a.data(), kN), sycl::span<Tout>(y.data(), 7)).wait();
        expect_linear(y, 7, "span");
    }
    // USM slice form.
    {
        std::vector<Tout> y(kN, sentinel);
        if (device_usm) {
            Tin* da = sycl::malloc_device<Tin>(kN, q);
            Tout* dy = sycl::malloc_device<Tout>(kN, q);
            q.memcpy(da, a.data(), kN * sizeof(Tin)).wait();
            q.memcpy(dy, y.data(), kN * sizeof(Tout)).wait();
            vm::abs(q, da, sa, dy, sy).wait();
            q.memcpy(y.data(), dy, kN * sizeof(Tout)).wait();
            sycl::free(da, q);
            sycl::free(dy, q);
        } else {
            vm::abs(q, a.data(), sa, y.data(), sy).wait();
        }
        expect_sliced(y, "usm slice");
    }
    // Buffer slice form.
    {
        std::vector<Tout> y(kN, sentinel);
        {
            sycl::buffer<Tin, 1> ba{a.data(), sycl::range<1>(kN)};
            sycl::buffer<Tout, 1> by{y.data(), sycl::range<1>(kN)};
            vm::abs(q, ba, sa, by, sy);
        }
        expect_sliced(y, "buffer slice");
    }
    // Span slice form.
    {
        std::vector<Tout> y(kN, sentinel);
        vm::abs(q, sycl::span<const Tin>(a.data(), kN), sa, sycl::span<Tout>(y.data(), kN), sy).wait();
        expect_sliced(y, "span slice");
    }
}

class AbsOnCpu : public ::testing::Test {
protected:
    void SetUp() override { vm::clear_status(q); }
    sycl::queue q{sycl::cpu_selector_v};
};

TEST_F(AbsOnCpu, AllFormsOfHostTypes) {
    all_forms<float, float>(q, false);
    all_forms<double, double>(q, false);
    all_forms<std::complex<float>, float>(q, false);
    all_forms<std::complex<double>, double>(q, false);
    EXPECT_EQ(vm::get_status(q), status(0));
}

// Half has no host path: on a CPU queue it runs the half kernel computed
// through float; with the fallback field 0x400000 on a device without
// kernels it throws (see AbsOnOtherDevices).
TEST_F(AbsOnCpu, HalfRunsThroughFloat) {
    all_forms<sycl::half, sycl::half>(q, false);
    EXPECT_EQ(vm::get_status(q), status(0));
}

TEST_F(AbsOnCpu, InPlaceBuffer) {
    std::vector<float> v = {-1.0f, 2.0f, -3.0f};
    {
        sycl::buffer<float, 1> b{v.data(), sycl::range<1>(3)};
        vm::abs(q, 3, b, b);
    }
    EXPECT_EQ(v, (std::vector<float>{1.0f, 2.0f, 3.0f}));
}

TEST_F(AbsOnCpu, BadArgumentsThrowOrRecord) {
    std::vector<float> a(8, -1.0f), y(8, 0.0f);
    sycl::buffer<float, 1> ba{a.data(), sycl::range<1>(8)}, by{y.data(), sycl::range<1>(8)};
    try {
        vm::abs(q, 10, ba, by);
        FAIL();
    } catch (const veld::crux::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "veld::crux::vm::abs: invalid argument: insufficient length of arguments");
    }
    try {
        vm::abs(q, -1, a.data(), y.data());
        FAIL();
    } catch (const veld::crux::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "veld::crux::vm::abs: invalid argument: negative length");
    }
    try {
        vm::abs(q, a.data(), slice{0, 4, 1}, y.data(), slice{0, 3, 1});
        FAIL();
    } catch (const veld::crux::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "veld::crux::VM::abs: invalid argument: different slice sizes in slice_normal mode");
    }
    try {
        vm::abs(q, sycl::span<const float>(a.data(), 8), slice{4, 5, 1}, sycl::span<float>(y.data(), 8),
                slice{0, 5, 1});
        FAIL();
    } catch (const veld::crux::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "veld::crux::vm::abs: invalid argument: insufficient length of arguments");
    }
    EXPECT_EQ(vm::get_status(q), status(0));

    // Quiet: the failed checks record 0x100; a bad slice computes nothing and records nothing.
    vm::abs(q, 10, ba, by, mode::badarg_quiet);
    EXPECT_EQ(vm::clear_status(q), status::not_computed);
    vm::abs(q, -1, a.data(), y.data(), {}, mode::badarg_quiet);
    EXPECT_EQ(vm::clear_status(q), status::not_computed);
    vm::abs(q, a.data(), slice{0, 4, 1}, y.data(), slice{0, 3, 1}, {}, mode::badarg_quiet);
    EXPECT_EQ(vm::clear_status(q), status(0));
    EXPECT_EQ(y, std::vector<float>(8, 0.0f));
}

TEST_F(AbsOnCpu, SliceTreatments) {
    const std::vector<float> a = {-1, -2, -3, -4, -5, -6, -7, -8};
    std::vector<float> y(8, 0.0f);
    vm::abs(q, a.data(), slice{0, 3, 1}, y.data(), slice{0, 8, 1}, {}, mode::slice_cyclic);
    EXPECT_EQ(y, (std::vector<float>{1, 2, 3, 1, 2, 3, 1, 2}));
    std::fill(y.begin(), y.end(), 0.0f);
    vm::abs(q, a.data(), slice{0, 8, 1}, y.data(), slice{0, 3, 1}, {}, mode::slice_minimum);
    EXPECT_EQ(y, (std::vector<float>{1, 2, 3, 0, 0, 0, 0, 0}));
    std::fill(y.begin(), y.end(), 0.0f);
    vm::set_mode(q, mode::slice_minimum);
    vm::abs(q, a.data(), slice{7, 3, -2}, y.data(), slice{1, 4, 2});
    EXPECT_EQ(y, (std::vector<float>{0, 8, 0, 6, 0, 4, 0, 0}));
    vm::set_mode(q, mode::slice_normal);
}

class AbsOnEmulatedGpu : public ::testing::Test {
protected:
    void SetUp() override {
        vm::clear_status(q);
        vm::set_mode(q, mode(0)); // queue state is per queue; start from the default
    }
    sycl::queue q{sycl::gpu_selector_v};
};

// A GPU with double support runs abs's kernels for every type.
TEST_F(AbsOnEmulatedGpu, AllFormsOnGpuWithDoubleSupport) {
    ASSERT_TRUE(q.get_device().is_gpu());
    all_forms<sycl::half, sycl::half>(q, true);
    all_forms<float, float>(q, true);
    all_forms<double, double>(q, true);
    all_forms<std::complex<float>, float>(q, true);
    all_forms<std::complex<double>, double>(q, true);
    EXPECT_EQ(vm::get_status(q), status(0));
}


using vm_test::emulated_device;

TEST(Classification, EmulatedDevices) {
    using detail::enums::xpu_arch_flags;
    struct row {
        std::uint32_t id;
        xpu_arch_flags expected;
    };
    const row rows[] = {
        {0xe211, xpu_arch_flags::zanth | xpu_arch_flags::gpu | xpu_arch_flags::fp64 | xpu_arch_flags::discrete |
                     xpu_arch_flags::pyxis},
        {0x5690, xpu_arch_flags::zanth | xpu_arch_flags::gpu | xpu_arch_flags::nofp64 | xpu_arch_flags::discrete |
                     xpu_arch_flags::lyra},
        {0x0bd3, xpu_arch_flags::gpu | xpu_arch_flags::fp64 | xpu_arch_flags::discrete | xpu_arch_flags::hydra},
        {0x0001, xpu_arch_flags::zanth | xpu_arch_flags::accelerator},
    };
    for (const row& r : rows) {
        sycl::queue q{emulated_device(r.id)};
        EXPECT_EQ(std::uint64_t(detail::get_xpu_arch_flags(&q)), std::uint64_t(r.expected)) << std::hex << r.id;
    }
    // Without the device-id aspect: the default row.
    for (const sycl::device& d : sycl::device::get_devices(sycl::info::device_type::gpu)) {
        if (d.has(sycl::aspect::ext_zanth_device_id)) continue;
        sycl::queue q{d};
        EXPECT_EQ(std::uint64_t(detail::get_xpu_arch_flags(&q)),
                  std::uint64_t(xpu_arch_flags::zanth | xpu_arch_flags::gpu | xpu_arch_flags::fp64 |
                                xpu_arch_flags::discrete | xpu_arch_flags::pyxis_next));
    }
}

// A GPU without double support and an accelerator get no kernels: the real
// types run on the host (device USM staged), half computes nothing.
TEST(AbsOnOtherDevices, HostFallbackAndNothingForHalf) {
    for (std::uint32_t id : {0x5690u, 0x0001u}) {
        sycl::queue q{emulated_device(id)};
        vm::clear_status(q);
        all_forms<float, float>(q, true);
        all_forms<double, double>(q, true);
        all_forms<std::complex<float>, float>(q, true);
        all_forms<std::complex<double>, double>(q, true);
        EXPECT_EQ(vm::get_status(q), status(0));
        std::vector<sycl::half> a(3, sycl::half(-1.0f)), y(3, sycl::half(0.0f));
        vm::abs(q, 3, a.data(), y.data());
        EXPECT_EQ(vm::get_status(q), status::not_computed);
        EXPECT_EQ(float(y[0]), 0.0f);
        // Without the host fallback the real types compute nothing either.
        vm::clear_status(q);
        std::vector<float> fa(3, -1.0f), fy(3, 0.0f);
        vm::abs(q, 3, fa.data(), fy.data(), {}, mode::fallback_none);
        EXPECT_EQ(vm::get_status(q), status::not_computed);
        EXPECT_EQ(fy, std::vector<float>(3, 0.0f));
    }
}

TEST(AbsOnOtherDevices, UnimplementedMessageOnLyraWithoutFp64) {
    sycl::queue q{emulated_device(0x5690)};
    std::vector<sycl::half> a(3), y(3);
    try {
        vm::abs(q, 3, a.data(), y.data(), {}, mode::fallback_exception);
        FAIL();
    } catch (const veld::crux::unimplemented& e) {
        EXPECT_STREQ(e.what(), "veld::crux::vector_math::abs: unimplemented functionality: mode: acc: ha; "
                               "slice: normal; badarg: exception; precision: precision: h/half; ; "
                               "architecture: nofp64;lyra;discrete;gpu;zanth;");
    }
}

// The reporting driver instance (used by the functions that take an error
// handler) on a fake classic function that reports element 1 as an overflow.
void overflow_at_one(long long n, const float* a, float* y, long long m) {
    for (long long i = 0; i < n; ++i) y[i] = a[i] * 2.0f;
    if ((m & 0x1000) != 0 && n > 1) {
        TrxErrorCallBack cb = vm_test::installed_classic_callback();
        _DefTrxErrorContext c{};
        c.error_code = 3;
        c.element_index = 1;
        c.first_arg = a[1];
        c.first_result = y[1];
        cb(&c);
        y[1] = static_cast<float>(c.first_result);
    }
}
void overflow_at_one_inc(long long, const float*, long long, float*, long long, long long) {}

TEST_F(AbsOnEmulatedGpu, ReportingDriverStagesAndReports) {
    float* da = sycl::malloc_device<float>(3, q);
    float* dy = sycl::malloc_device<float>(3, q);
    const float host_a[3] = {1.0f, -2.0f, 3.0f};
    q.memcpy(da, host_a, sizeof host_a).wait();
    std::vector<status> st(3, status(0));
    detail::input::usm::linear::v11<float, float> rec;
    rec.set_common("exp", q, 3, std::vector<sycl::event>{}, mode(0));
    rec.set_eh(detail::error_handler<float>(st.data(), 3, status::overflow, 100.0f, true));
    rec.in_ptrs.push_back(da);
    rec.out_ptrs.push_back(dy);
    sycl::event e = detail::cpu::zanth::v11<float, float, float, float, detail::cpu::zanth::reporting_handler<float, float>>(
        rec, &overflow_at_one, &overflow_at_one_inc, detail::cpu::zanth::kClassicHa);
    EXPECT_EQ(e, detail::get_null_event());
    float y[3];
    q.memcpy(y, dy, sizeof y).wait();
    EXPECT_EQ(y[0], 2.0f);
    EXPECT_EQ(y[1], -100.0f);
    EXPECT_EQ(y[2], 6.0f);
    EXPECT_EQ(st[1], status::overflow);
    EXPECT_EQ(vm::get_status(q), status::overflow);
    sycl::free(da, q);
    sycl::free(dy, q);
}

TEST(HostDriver, RejectsOtherRecordKinds) {
    sycl::queue q{sycl::cpu_selector_v};
    detail::input::usm::linear::v11<double, double> rec;
    rec.set_common("abs", q, 1, mode(0));
    try {
        detail::cpu::zanth::abs_s_ha_classic(rec, detail::TuningInfo{});
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "vm::detail::cpu::zanth::v11 function was called with incorrect argument types");
    }
    auto logic_message = [](const detail::input::vxx& r) -> std::string {
        try {
            detail::cpu::zanth::abs_s_ha_classic(r, detail::TuningInfo{});
        } catch (const std::logic_error& e) {
            return e.what();
        }
        return "<no exception>";
    };
    float x = 0.0f;
    sycl::buffer<float, 1> b{sycl::range<1>(1)};
    detail::input::usm::linear::v11<float, float> no_usm_in, no_usm_out;
    no_usm_in.set_common("abs", q, 1, mode(0));
    no_usm_out.set_common("abs", q, 1, mode(0));
    no_usm_out.in_ptrs.push_back(&x);
    detail::input::buffer::strided::v11<float, float> no_buf_in, no_buf_out;
    no_buf_in.set_common("abs", q, mode(0));
    no_buf_in.in_slices = no_buf_in.out_slices = {slice{0, 1, 1}};
    no_buf_out.set_common("abs", q, mode(0));
    no_buf_out.in_slices = no_buf_out.out_slices = {slice{0, 1, 1}};
    no_buf_out.set_in(b);
    EXPECT_EQ(logic_message(no_usm_in), "Novax::vm::detail::input::abs: usm: index of input is too large");
    EXPECT_EQ(logic_message(no_usm_out), "Novax::vm::detail::input::abs: usm: index of output is too large");
    EXPECT_EQ(logic_message(no_buf_in), "Novax::vm::detail::input::abs: buffer: index of input is too large");
    EXPECT_EQ(logic_message(no_buf_out), "Novax::vm::detail::input::abs: buffer: index of output is too large");
}

} // namespace

namespace {

// What a fake classic function saw.
struct seen_call {
    long long n = -1, mode = -1;
    const void* a = nullptr;
    const void* y = nullptr;
    bool callback_installed = false;
};
seen_call g_seen;

int sentinel_callback(_DefTrxErrorContext*) { return 0; }

void recording_linear(long long n, const float* a, float* y, long long m) {
    TrxErrorCallBack cb = vm_test::installed_classic_callback();
    g_seen = {n, m, a, y, cb != &sentinel_callback};
}
void recording_increment(long long n, const float* a, long long, float* y, long long, long long m) {
    recording_linear(n, a, y, m);
}

using silent = detail::cpu::zanth::silent_handler<float, float>;
using reporting = detail::cpu::zanth::reporting_handler<float, float>;

class DriverModes : public ::testing::Test {
protected:
    void SetUp() override { previous = trxSetErrorCallBack(&sentinel_callback); }
    void TearDown() override { trxSetErrorCallBack(previous); }
    template <typename EH>
    seen_call run(std::uint32_t m, const detail::error_handler<float>& eh, std::int64_t code) {
        detail::input::usm::linear::v11<float, float> rec;
        rec.set_common("exp", q, 2, std::vector<sycl::event>{}, mode(m));
        rec.set_eh(eh);
        rec.in_ptrs.push_back(a);
        rec.out_ptrs.push_back(y);
        g_seen = {};
        detail::cpu::zanth::v11<float, float, float, float, EH>(rec, &recording_linear, &recording_increment, code);
        return g_seen;
    }
    sycl::queue q{sycl::cpu_selector_v};
    TrxErrorCallBack previous = nullptr;
    float a[2] = {1, 2}, y[2] = {0, 0};
};

TEST_F(DriverModes, ClassicModeIsTheAccuracyCode) {
    const detail::error_handler<float> off;
    const detail::error_handler<float> on(vm::enums::status::overflow, 1.0f);
    struct row {
        const char* what;
        seen_call seen;
        long long mode;
        bool armed;
    };
    const row rows[] = {
        {"silent, global report asked", run<silent>(0x100, off, 3), 3, false},
        {"silent la", run<silent>(0, on, 1), 1, false},
        {"reporting, disabled, no report", run<reporting>(0, off, 2), 2, false},
        {"reporting, enabled", run<reporting>(0, on, 2), 0x1002, true},
        {"reporting, global report", run<reporting>(0x100, off, 3), 0x1003, true},
    };
    for (const row& r : rows) {
        EXPECT_EQ(r.seen.mode, r.mode) << r.what;
        EXPECT_EQ(r.seen.callback_installed, r.armed) << r.what;
        EXPECT_EQ(r.seen.n, 2) << r.what;
    }
    // The application's callback is back after every call.
    EXPECT_EQ(trxSetErrorCallBack(&sentinel_callback), &sentinel_callback);
}

TEST_F(DriverModes, InPlaceBufferPassesOnePointer) {
    std::vector<float> v(3, -1.0f);
    sycl::buffer<float, 1> b{v.data(), sycl::range<1>(3)};
    detail::input::buffer::linear::v11<float, float> rec;
    rec.set_common("abs", q, 3, mode(0));
    rec.set_in(b);
    rec.set_out(b);
    g_seen = {};
    detail::cpu::zanth::v11<float, float, float, float, silent>(rec, &recording_linear, &recording_increment, 2);
    EXPECT_EQ(g_seen.a, g_seen.y);
    EXPECT_NE(g_seen.a, nullptr);
}

TEST(AbsTable, RowsBindTheirEntries) {
    const vm_test::host_row rows[] = CRUX_TEST_HOST_ROWS(abs);
    const detail::dispatch_table& t = detail::abs_dispatch_table();
    vm_test::expect_rows_bind(t, rows);
}

TEST(AbsDependencies, SpanCallWaitsForTheKernelThatWritesItsInput) {
    sycl::queue q{sycl::cpu_selector_v};
    float* a = sycl::malloc_shared<float>(256, q);
    std::vector<float> y(256, 0.0f);
    sycl::event wrote = q.parallel_for(sycl::range<1>(256), [=](sycl::id<1> i) { a[i] = -float(i[0]) - 1.0f; });
    vm::abs(q, sycl::span<const float>(a, 256), sycl::span<float>(y.data(), 256), {wrote}).wait();
    for (int i = 0; i < 256; ++i) EXPECT_EQ(y[i], float(i + 1)) << i;
    sycl::free(a, q);
}

} // namespace
