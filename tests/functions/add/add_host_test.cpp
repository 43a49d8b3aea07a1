// add end to end on the host path: the 30 overloads, the three slice
// treatments, buffer aliasing, bad arguments, the dispatch table and the
// host fallback on devices without kernels.  The classic addition comes from
// the stand-ins of fake_classic_add.cpp.
#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <veld/crux/vm.hpp>

#include "core/global_state.hpp"
#include "common/fake_classic_add.hpp"
#include "functions/add/add.hpp"
#include "common/emulated_devices.hpp"
#include "common/host_rows.hpp"
#include "common/vm_names.hpp"

namespace {

using namespace vm_test::names;

template <typename T>
T value(double re, double im) {
    if constexpr (std::is_same_v<T, std::complex<float>>) return T(float(re), float(im));
    else if constexpr (std::is_same_v<T, std::complex<double>>) return T(re, im);
    else return T(re);
}

// Exactly representable operands: a[i] = i + 0.5 (imaginary -2i), b[i] = 100 - 4i (imaginary 0.25).
template <typename T>
std::vector<T> a_values(std::size_t n) {
    std::vector<T> v;
    for (std::size_t i = 0; i < n; ++i) v.push_back(value<T>(double(i) + 0.5, -2.0 * double(i)));
    return v;
}
template <typename T>
std::vector<T> b_values(std::size_t n) {
    std::vector<T> v;
    for (std::size_t i = 0; i < n; ++i) v.push_back(value<T>(100.0 - 4.0 * double(i), 0.25));
    return v;
}

constexpr std::size_t kN = 12;

template <typename T>
T* device_copy(sycl::queue& q, const std::vector<T>& v) {
    T* p = sycl::malloc_device<T>(v.size(), q);
    q.memcpy(p, v.data(), v.size() * sizeof(T)).wait();
    return p;
}

// Runs the six forms of add for T on q.  With device_usm the USM forms use
// device allocations (staged by the host path).
template <typename T>
void all_forms(sycl::queue& q, bool device_usm) {
    const std::vector<T> a = a_values<T>(kN), b = b_values<T>(kN);
    const T sentinel = value<T>(-777.0, 0.0);
    auto expect_linear = [&](const std::vector<T>& y, std::size_t count, const char* form) {
        for (std::size_t i = 0; i < kN; ++i) {
            const T want = i < count ? T(a[i] + b[i]) : sentinel;
            EXPECT_EQ(y[i], want) << form << " element " << i;
        }
    };
    // a slice {1, 5, 2}, b slice {10, 5, -2}, y slice {0, 5, 2}: y[2k] = a[1 + 2k] + b[10 - 2k].
    const slice sa{1, 5, 2}, sb{10, 5, -2}, sy{0, 5, 2};
    auto expect_sliced = [&](const std::vector<T>& y, const char* form) {
        for (std::size_t i = 0; i < kN; ++i) {
            const bool selected = i % 2 == 0 && i / 2 < 5;
            const T want = selected ? T(a[1 + i] + b[10 - i]) : sentinel;
            EXPECT_EQ(y[i], want) << form << " element " << i;
        }
    };
    {
        std::vector<T> y(kN, sentinel);
        if (device_usm) {
            T* da = device_copy(q, a);
            T* db = device_copy(q, b);
            T* dy = device_copy(q, y);
            vm::add(q, 10, da, db, dy).wait();
            q.memcpy(y.data(), dy, kN * sizeof(T)).wait();
            sycl::free(da, q);
            sycl::free(db, q);
            sycl::free(dy, q);
        } else {
            vm::add(q, 10, a.data(), b.data(), y.data()).wait();
        }
        expect_linear(y, 10, "usm");
    }
    {
        // n = 0: the shortest buffer sets the count.
        std::vector<T> y(kN, sentinel);
        {
            std::vector<T> a_copy = a, b_copy = b;
            sycl::buffer<T, 1> ba{a_copy.data(), sycl::range<1>(kN)};
            sycl::buffer<T, 1> bb{b_copy.data(), sycl::range<1>(8)};
            sycl::buffer<T, 1> by{y.data(), sycl::range<1>(9)};
            vm::add(q, 0, ba, bb, by);
        }
        expect_linear(y, 8, "buffer");
    }
    {
        std::vector<T> y(kN, sentinel);
        vm::add(q, sycl::span<const T>(a.data(), 5), sycl::span<const T>(b.data(), 3), sycl::span<T>(y.data(), 4))
            .wait();
        expect_linear(y, 3, "span");
    }
    {
        std::vector<T> y(kN, sentinel);
        if (device_usm) {
            T* da = device_copy(q, a);
            T* db = device_copy(q, b);
            T* dy = device_copy(q, y);
            vm::add(q, da, sa, db, sb, dy, sy).wait();
            q.memcpy(y.data(), dy, kN * sizeof(T)).wait();
            sycl::free(da, q);
            sycl::free(db, q);
            sycl::free(dy, q);
        } else {
            vm::add(q, a.data(), sa, b.data(), sb, y.data(), sy).wait();
        }
        expect_sliced(y, "usm slice");
    }
    {
        std::vector<T> y(kN, sentinel);
        {
            std::vector<T> a_copy = a, b_copy = b;
            sycl::buffer<T, 1> ba{a_copy.data(), sycl::range<1>(kN)};
            sycl::buffer<T, 1> bb{b_copy.data(), sycl::range<1>(kN)};
            sycl::buffer<T, 1> by{y.data(), sycl::range<1>(kN)};
            vm::add(q, ba, sa, bb, sb, by, sy);
        }
        expect_sliced(y, "buffer slice");
    }
    {
        std::vector<T> y(kN, sentinel);
        vm::add(q, sycl::span<const T>(a.data(), kN), sa, sycl::span<const T>(b.data(), kN), sb,
                sycl::span<T>(y.data(), kN), sy)
            .wait();
        expect_sliced(y, "span slice");
    }
}

class AddOnCpu : public ::testing::Test {
protected:
    void SetUp() override {
        vm::clear_status(q);
        vm::set_mode(q, mode::default_mode); // queue state outlives a test's queue object
        fake_add::reset();
    }
    sycl::queue q{sycl::cpu_selector_v};
};

TEST_F(AddOnCpu, AllFormsOfHostTypes) {
    all_forms<float>(q, false);
    all_forms<double>(q, false);
    all_forms<std::complex<float>>(q, false);
    all_forms<std::complex<double>>(q, false);
    EXPECT_EQ(vm::get_status(q), status(0));
}

TEST_F(AddOnCpu, UsmCountZeroComputesNothing) {
    std::vector<float> a(4, 1.0f), b(4, 2.0f), y(4, 0.0f);
    vm::add(q, 0, a.data(), b.data(), y.data()).wait();
    EXPECT_EQ(y, std::vector<float>(4, 0.0f));
}

TEST_F(AddOnCpu, SliceTreatments) {
    const std::vector<double> a = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<double> b = {10, 20, 30, 40, 50, 60, 70, 80};
    std::vector<double> y(8, 0.0);
    // Cyclic: all six pairs a[j] + b[k], k fastest, then again from the start.
    vm::add(q, a.data(), slice{0, 2, 1}, b.data(), slice{0, 3, 1}, y.data(), slice{0, 8, 1}, {}, mode::slice_cyclic);
    EXPECT_EQ(y, (std::vector<double>{11, 21, 31, 12, 22, 32, 11, 21}));
    // Minimum: the smallest slice sets the count.
    std::fill(y.begin(), y.end(), 0.0);
    vm::add(q, a.data(), slice{0, 8, 1}, b.data(), slice{7, 3, -1}, y.data(), slice{0, 5, 2}, {},
            mode::slice_minimum);
    EXPECT_EQ(y, (std::vector<double>{81, 0, 72, 0, 63, 0, 0, 0}));
    // Normal (the default) with equal sizes; the queue's mode supplies the treatment otherwise.
    std::fill(y.begin(), y.end(), 0.0);
    vm::add(q, a.data(), slice{0, 4, 2}, b.data(), slice{1, 4, 1}, y.data(), slice{4, 4, 1});
    EXPECT_EQ(y, (std::vector<double>{0, 0, 0, 0, 21, 33, 45, 57}));
    vm::set_mode(q, mode::slice_cyclic);
    std::fill(y.begin(), y.end(), 0.0);
    vm::add(q, a.data(), slice{3, 1, 0}, b.data(), slice{0, 4, 1}, y.data(), slice{0, 8, 1});
    EXPECT_EQ(y, (std::vector<double>{14, 24, 34, 44, 14, 24, 34, 44}));
    EXPECT_EQ(vm::get_status(q), status(0));
    vm::set_mode(q, mode::slice_normal);
}

TEST_F(AddOnCpu, CyclicSlicesOfBuffersAndComplexSpans) {
    std::vector<std::complex<float>> a = {{1, 1}, {2, 2}}, b = {{0, 10}, {0, 20}, {0, 30}};
    std::vector<std::complex<float>> y(6);
    vm::add(q, sycl::span<const std::complex<float>>(a.data(), 2), slice{0, 2, 1},
            sycl::span<const std::complex<float>>(b.data(), 3), slice{0, 3, 1},
            sycl::span<std::complex<float>>(y.data(), 6), slice{0, 6, 1}, {}, mode::slice_cyclic)
        .wait();
    EXPECT_EQ(y, (std::vector<std::complex<float>>{{1, 11}, {1, 21}, {1, 31}, {2, 12}, {2, 22}, {2, 32}}));
    std::vector<float> fa = {1, 2, 3}, fb = {100, 200}, fy(7, 0.0f);
    {
        sycl::buffer<float, 1> ba{fa.data(), sycl::range<1>(3)}, bb{fb.data(), sycl::range<1>(2)},
            by{fy.data(), sycl::range<1>(7)};
        vm::add(q, ba, slice{2, 3, -1}, bb, slice{0, 2, 1}, by, slice{0, 7, 1}, mode::slice_cyclic);
    }
    EXPECT_EQ(fy, (std::vector<float>{103, 203, 102, 202, 101, 201, 103}));
}

TEST_F(AddOnCpu, SharedBuffers) {
    std::vector<float> x = {1, 2, 3}, b = {10, 20, 30}, y(3, 0.0f);
    {
        sycl::buffer<float, 1> bx{x.data(), sycl::range<1>(3)}, bb{b.data(), sycl::range<1>(3)},
            by{y.data(), sycl::range<1>(3)};
        vm::add(q, 3, bx, bx, by); // y = x + x
        vm::add(q, 3, bx, bb, bx); // x += b
        vm::add(q, 3, bb, bx, bx); // x += b
        vm::add(q, 3, bb, bb, bb); // b += b
    }
    EXPECT_EQ(y, (std::vector<float>{2, 4, 6}));
    EXPECT_EQ(x, (std::vector<float>{21, 42, 63}));
    EXPECT_EQ(b, (std::vector<float>{20, 40, 60}));
}

TEST_F(AddOnCpu, BadArgumentsNameAdd) {
    std::vector<float> a(8, 1.0f), b(8, 2.0f), y(8, 0.0f);
    sycl::buffer<float, 1> ba{a.data(), sycl::range<1>(8)}, bb{b.data(), sycl::range<1>(6)},
        by{y.data(), sycl::range<1>(8)};
    auto message = [](auto f) -> std::string {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "<no exception>";
    };
    EXPECT_EQ(message([&] { vm::add(q, 7, ba, bb, by); }),
              "veld::crux::vm::add: invalid argument: insufficient length of arguments");
    EXPECT_EQ(message([&] { vm::add(q, -1, a.data(), b.data(), y.data()); }),
              "veld::crux::vm::add: invalid argument: negative length");
    EXPECT_EQ(message([&] {
                  vm::add(q, a.data(), slice{0, 4, 1}, b.data(), slice{0, 4, 1}, y.data(), slice{0, 3, 1});
              }),
              "veld::crux::VM::add: invalid argument: different slice sizes in slice_normal mode");
    EXPECT_EQ(message([&] {
                  vm::add(q, a.data(), slice{0, 0, 1}, b.data(), slice{0, 4, 1}, y.data(), slice{0, 4, 1});
              }),
              "veld::crux::VM::add: invalid argument: slice(s) is/are empty");
    EXPECT_EQ(vm::get_status(q), status(0));

    // Quiet: a failed check records 0x100; a bad slice computes nothing.
    vm::add(q, 7, ba, bb, by, mode::badarg_quiet);
    EXPECT_EQ(vm::clear_status(q), status::not_computed);
    vm::add(q, a.data(), slice{0, 4, 1}, b.data(), slice{0, 4, 1}, y.data(), slice{0, 3, 1}, {}, mode::badarg_quiet);
    EXPECT_EQ(vm::clear_status(q), status(0));
    EXPECT_EQ(y, std::vector<float>(8, 0.0f));
}

TEST_F(AddOnCpu, AccuracyReachesTheClassicMode) {
    std::vector<float> a(2, 1.0f), b(2, 1.0f), y(2);
    const std::pair<mode, long long> rows[] = {{mode::ep, 3}, {mode::la, 1}, {mode::ha, 2}, {mode(0), 2}};
    for (const auto& [m, code] : rows) {
        fake_add::reset();
        vm::add(q, 2, a.data(), b.data(), y.data(), {}, m);
        EXPECT_EQ(fake_add::seen.mode, code) << std::hex << std::uint32_t(m);
        EXPECT_FALSE(fake_add::seen.callback_installed);
    }
    // An enabled error handler, or the global status report, arms the
    // reporting handler: the classic mode carries 0x1000.
    std::vector<status> st(2, status(0));
    vm::add(q, 2, a.data(), b.data(), y.data(), {}, mode::la, detail::error_handler<float>(st.data(), 2));
    EXPECT_EQ(fake_add::seen.mode, 0x1001);
    EXPECT_TRUE(fake_add::seen.callback_installed);
    vm::add(q, 2, a.data(), b.data(), y.data(), {}, mode::ep | mode::global_status_report);
    EXPECT_EQ(fake_add::seen.mode, 0x1003);
    EXPECT_EQ(vm::get_status(q), status(0));
    EXPECT_EQ(st, std::vector<status>(2, status(0)));
}

TEST_F(AddOnCpu, SpanCallWaitsForItsDependencies) {
    float* a = sycl::malloc_shared<float>(256, q);
    std::vector<float> b(256, 1.0f), y(256, 0.0f);
    sycl::event wrote = q.parallel_for(sycl::range<1>(256), [=](sycl::id<1> i) { a[i] = float(i[0]); });
    vm::add(q, sycl::span<const float>(a, 256), sycl::span<const float>(b.data(), 256),
            sycl::span<float>(y.data(), 256), {wrote})
        .wait();
    for (int i = 0; i < 256; ++i) EXPECT_EQ(y[i], float(i) + 1.0f) << i;
    sycl::free(a, q);
}

TEST_F(AddOnCpu, HostPathReturnsTheSharedCompleteEvent) {
    float a = 1, b = 2, y = 0;
    EXPECT_EQ(vm::add(q, 1, &a, &b, &y), detail::get_null_event());
    EXPECT_EQ(y, 3.0f);
}

TEST(AddTable, HostRowsBindTheirEntries) {
    const vm_test::host_row rows[] = CRUX_TEST_HOST_ROWS(add);
    const detail::dispatch_table& t = detail::add_dispatch_table();
    vm_test::expect_rows_bind(t, rows);
    // No host row for half, and no feature other than classic and gen.
    for (const auto& [key, fn] : t) {
        const std::uint64_t k = std::uint64_t(key);
        const std::uint64_t feature = k & 0xFF00;
        EXPECT_TRUE(feature == 0x8000 || feature == 0x100 || feature == 0x1100) << std::hex << k;
        if (feature == 0x8000) EXPECT_NE(k & 0xFF00000000u, 0x100000000u) << std::hex << k;
    }
    // The same table on every call.
    EXPECT_EQ(&detail::add_dispatch_table(), &t);
}

using vm_test::emulated_device;

// A GPU without double support and an accelerator get no kernels: the host
// types run on the host (device USM staged), half computes nothing.
TEST(AddOnOtherDevices, HostFallbackAndNothingForHalf) {
    for (std::uint32_t id : {0x5690u, 0x0001u}) {
        sycl::queue q{emulated_device(id)};
        vm::clear_status(q);
        all_forms<float>(q, true);
        all_forms<double>(q, true);
        all_forms<std::complex<float>>(q, true);
        all_forms<std::complex<double>>(q, true);
        EXPECT_EQ(vm::get_status(q), status(0));
        std::vector<sycl::half> a(3, sycl::half(1.0f)), y(3, sycl::half(0.0f));
        vm::add(q, 3, a.data(), a.data(), y.data());
        EXPECT_EQ(vm::clear_status(q), status::not_computed);
        EXPECT_EQ(float(y[0]), 0.0f);
        try {
            vm::add(q, 3, a.data(), a.data(), y.data(), {}, mode::fallback_exception);
            FAIL();
        } catch (const veld::crux::unimplemented&) {
        }
        // Without the host fallback the host types compute nothing either.
        std::vector<float> fa(3, 1.0f), fy(3, 0.0f);
        vm::add(q, 3, fa.data(), fa.data(), fy.data(), {}, mode::fallback_none);
        EXPECT_EQ(vm::clear_status(q), status::not_computed);
        EXPECT_EQ(fy, std::vector<float>(3, 0.0f));
    }
}

// Half has no host path: each of its six forms finds nothing on a device
// without kernels and records 0x100.
TEST(AddOnOtherDevices, EveryHalfFormRecordsNothingComputed) {
    sycl::queue q{emulated_device(0x0001)};
    using h = sycl::half;
    std::vector<h> a(4, h(1.0f)), b(4, h(2.0f)), y(4, h(0.0f));
    sycl::buffer<h, 1> ba{a.data(), sycl::range<1>(4)}, bb{b.data(), sycl::range<1>(4)},
        by{y.data(), sycl::range<1>(4)};
    const slice s{0, 4, 1};
    const sycl::span<const h> sa(a.data(), 4), sb(b.data(), 4);
    const sycl::span<h> sy(y.data(), 4);
    const std::function<void()> forms[] = {
        [&] { vm::add(q, 4, a.data(), b.data(), y.data()); },
        [&] { vm::add(q, 4, ba, bb, by); },
        [&] { vm::add(q, sa, sb, sy); },
        [&] { vm::add(q, a.data(), s, b.data(), s, y.data(), s); },
        [&] { vm::add(q, ba, s, bb, s, by, s); },
        [&] { vm::add(q, sa, s, sb, s, sy, s); },
    };
    for (std::size_t k = 0; k < 6; ++k) {
        vm::clear_status(q);
        forms[k]();
        EXPECT_EQ(vm::get_status(q), status::not_computed) << "form " << k;
    }
    EXPECT_EQ(float(y[0]), 0.0f);
}

// A per-element status array must cover every computed element.
TEST_F(AddOnCpu, StatusArrayShorterThanTheCall) {
    std::vector<float> a(4, 1.0f), b(4, 2.0f), y(4, 0.0f);
    std::vector<status> st(3);
    EXPECT_THROW(vm::add(q, 4, a.data(), b.data(), y.data(), {}, mode(0), detail::error_handler<float>(st.data(), 3)),
                 veld::crux::invalid_argument);
    EXPECT_THROW(vm::add(q, a.data(), slice{0, 4, 1}, b.data(), slice{0, 4, 1}, y.data(), slice{0, 4, 1}, {}, mode(0),
                         detail::error_handler<float>(st.data(), 3)),
                 veld::crux::invalid_argument);
    vm::add(q, 3, a.data(), b.data(), y.data(), {}, mode(0), detail::error_handler<float>(st.data(), 3));
    EXPECT_EQ(y, (std::vector<float>{3, 3, 3, 0}));
}

// On a GPU with double support every host type is computed, staged from
// device USM (by the host fallback, or by add's kernels once they exist).
TEST(AddOnEmulatedGpu, AllFormsOfHostTypes) {
    sycl::queue q{sycl::gpu_selector_v};
    ASSERT_TRUE(q.get_device().is_gpu());
    vm::clear_status(q);
    all_forms<float>(q, true);
    all_forms<double>(q, true);
    all_forms<std::complex<float>>(q, true);
    all_forms<std::complex<double>>(q, true);
    EXPECT_EQ(vm::get_status(q), status(0));
}

} // namespace
