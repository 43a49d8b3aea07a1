// The three-input layer under fma: the index map strider<3, 1> in its slice
// treatments, the classic-interface records and their evaluation by runs of
// the third input, the host driver and the GPU entry's refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "cpu/host_driver.hpp"
#include "functions/fma/fma.hpp"
#include "records/classic_input.hpp"
#include "records/input.hpp"
#include "common/emulated_devices.hpp"
#include "common/message_of.hpp"

namespace {

namespace vm = veld::crux::vm;
namespace detail = vm::detail;
using mode = vm::enums::mode;
using veld::crux::slice;
using strider31 = detail::strider<3, 1>;
using vm_test::message_of;

class StriderV31 : public ::testing::Test {
protected:
    strider31 strided(slice a, slice b, slice c, slice y, std::uint32_t m) {
        detail::input::usm::strided::v31<float, float> r;
        r.set_common("fma", q, std::vector<sycl::event>{}, mode(m));
        r.in_ptrs = {x, x, x};
        r.out_ptrs = {x};
        r.in_slices = {a, b, c};
        r.out_slices = {y};
        return r.get_strider<3, 1>();
    }
    std::string message(slice a, slice b, slice c, slice y, std::uint32_t m) {
        return message_of([&] { strided(a, b, c, y, m); });
    }
    sycl::queue q{sycl::cpu_selector_v};
    float x[64] = {};
};

TEST_F(StriderV31, LinearRecordsWalkAllFourTogether) {
    detail::input::usm::linear::v31<float, float> r;
    r.set_common("fma", q, std::vector<sycl::event>{}, mode(0));
    const float* p = x;
    r.set_in(sycl::span<const float>(p, 10));
    r.set_in(sycl::span<const float>(p, 12));
    r.set_in(sycl::span<const float>(p, 8));
    r.set_out(sycl::span<float>(x, 9));
    const strider31 s = r.get_strider<3, 1>();
    EXPECT_EQ(s.neval, 8);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(s.divisor[k], 1);
        EXPECT_EQ(s.in_size[k], 8);
        EXPECT_EQ(s.in_stride[k], 1);
        EXPECT_EQ(s.in_extent[k], 8);
    }
    EXPECT_EQ(s.out_extent[0], 8);
    EXPECT_EQ(s.divisor[3], 0);
    EXPECT_EQ(s.in_extent[3], 0);
    EXPECT_EQ(s.out_stride[1], 0);
}

TEST_F(StriderV31, SliceModes) {
    const std::uint32_t normal = 0x1000, minimum = 0x2000, cyclic = 0x4000, quiet = 0x20000;
    // Normal: equal sizes.
    strider31 s = strided({0, 5, 1}, {0, 5, 1}, {0, 5, 1}, {0, 5, 1}, normal);
    EXPECT_EQ(s.neval, 5);
    EXPECT_FALSE(s.cyclic);
    EXPECT_EQ(message({0, 5, 1}, {0, 5, 1}, {0, 5, 1}, {0, 6, 1}, normal),
              "veld::crux::VM::fma: invalid argument: different slice sizes in slice_normal mode");
    EXPECT_EQ(strided({0, 5, 1}, {0, 5, 1}, {0, 5, 1}, {0, 6, 1}, normal | quiet).neval, 0);
    // Minimum: the smallest size; extents cover what it reaches.
    s = strided({2, 5, 3}, {0, 6, 1}, {12, 7, -2}, {0, 8, 1}, minimum);
    EXPECT_EQ(s.neval, 5);
    EXPECT_EQ(s.in_extent[0], 15);
    EXPECT_EQ(s.in_extent[1], 5);
    EXPECT_EQ(s.in_extent[2], 13);
    // Cyclic: c fastest, then b, then a; the count is y's size.
    s = strided({0, 2, 1}, {0, 3, 1}, {0, 4, 1}, {0, 24, 1}, cyclic);
    EXPECT_TRUE(s.cyclic);
    EXPECT_EQ(s.neval, 24);
    EXPECT_EQ(s.divisor[0], 12);
    EXPECT_EQ(s.divisor[1], 4);
    EXPECT_EQ(s.divisor[2], 1);
    EXPECT_EQ(strided({0, 2, 1}, {0, 3, 1}, {0, 4, 1}, {0, 10, 1}, cyclic).neval, 10);
    // Empty slices.
    EXPECT_EQ(message({0, 3, -1}, {0, 3, 1}, {0, 3, 1}, {0, 3, 1}, cyclic),
              "veld::crux::VM::fma: invalid argument: slice(s) is/are empty");
    s = strided({0, 0, 1}, {0, 3, 1}, {0, 3, 1}, {0, 3, 1}, cyclic | quiet);
    EXPECT_EQ(s.neval, 0);
    EXPECT_FALSE(s.cyclic);
    EXPECT_EQ(s.divisor[0], 1);
    // Slice numbers are checked also when quiet.
    detail::input::usm::strided::v31<float, float> r;
    r.set_common("fma", q, std::vector<sycl::event>{}, mode(quiet));
    r.in_slices = {{0, 3, 1}, {0, 3, 1}};
    r.out_slices = {{0, 3, 1}};
    EXPECT_EQ(message_of([&] { r.get_strider<3, 1>(); }), "Novax::VM::fma: slice number different from template");
}

// A divisor product that wraps in 64 bits is an error, also when the wrapped
// value is not below the factor (2^32 + 1 times 2^32 wraps to 2^32).
TEST_F(StriderV31, CyclicDivisorOverflow) {
    const std::uint32_t cyclic = 0x4000;
    const std::int64_t big = std::int64_t(1) << 32;
    EXPECT_EQ(message({0, 1, 1}, {0, big, 0}, {0, big, 0}, {0, 1, 1}, cyclic), "overflow on divisor calculation");
    EXPECT_EQ(message({0, 1, 1}, {0, big + 1, 0}, {0, big, 0}, {0, 1, 1}, cyclic), "overflow on divisor calculation");
    EXPECT_EQ(message({0, big + 1, 0}, {0, 1, 0}, {0, big, 0}, {0, 1, 1}, cyclic), "overflow on divisor calculation");
}

// ---- classic-interface records and their evaluation ---------------------------------

struct call {
    long long n;
    std::ptrdiff_t a, inca, b, incb, c, incc, y, incy;
    long long mode;
    bool operator==(const call&) const = default;
};

TEST(ClassicV31, BuildersFillTheirForms) {
    float a[4], b[4], c[4], y[4];
    auto lin = detail::classic::input::make_v31<float, float>("fma", 0, a, b, c, y, 0, nullptr);
    EXPECT_EQ(lin.n, 0);
    EXPECT_EQ(lin.ptr_in, (std::vector<const float*>{a, b, c}));
    EXPECT_EQ(lin.ptr_out, (std::vector<float*>{y}));
    EXPECT_TRUE(lin.i_size.empty());
    EXPECT_FALSE(lin.is_strided());
    strider31 s;
    s.cyclic = true;
    for (int k = 0; k < 3; ++k) {
        s.in_size[k] = k + 2;
        s.in_start[k] = k;
        s.in_stride[k] = -k;
    }
    s.out_start[0] = 1;
    s.out_stride[0] = 2;
    s.neval = 24;
    auto str = detail::classic::input::make_v31<float, float>("fma", s, a, b, c, y, 0, nullptr);
    EXPECT_EQ(str.n, 0);
    EXPECT_TRUE(str.cyclic);
    EXPECT_EQ(str.i_size, (std::vector<std::int64_t>{2, 3, 4}));
    EXPECT_EQ(str.i_start, (std::vector<std::int64_t>{0, 1, 2}));
    EXPECT_EQ(str.i_stride, (std::vector<std::int64_t>{0, -1, -2}));
    EXPECT_EQ(str.o_size, (std::vector<std::int64_t>{24}));
    EXPECT_EQ(str.o_start, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(str.o_stride, (std::vector<std::int64_t>{2}));
    EXPECT_FALSE(str.is_strided());
    EXPECT_TRUE(str.check(false));
}

// The calls of a cyclic evaluation over slices of sizes 2, 3, 4 (starts 0,
// strides 1) and N outputs, as (count, a index, b index, first y index).
std::vector<std::tuple<long long, std::ptrdiff_t, std::ptrdiff_t, std::ptrdiff_t>> cyclic_calls(std::int64_t N) {
    float a[2], b[3], c[4];
    std::vector<float> y(std::size_t(N) + 1);
    strider31 s;
    s.cyclic = true;
    s.in_size[0] = 2;
    s.in_size[1] = 3;
    s.in_size[2] = 4;
    for (int k = 0; k < 3; ++k) s.in_stride[k] = 1;
    s.out_stride[0] = 1;
    s.neval = N;
    auto rec = detail::classic::input::make_v31<float, float>("fma", s, a, b, c, y.data(), 5, nullptr);
    std::vector<std::tuple<long long, std::ptrdiff_t, std::ptrdiff_t, std::ptrdiff_t>> calls;
    rec.eval(detail::classic::input::typed_vxx<float, float>::increment3_fn(
        [&](long long n, const float* pa, long long inca, const float* pb, long long incb, const float* pc,
            long long incc, float* py, long long incy, long long m) {
            EXPECT_EQ(inca, 0);
            EXPECT_EQ(incb, 0);
            EXPECT_EQ(pc, c);
            EXPECT_EQ(incc, 1);
            EXPECT_EQ(incy, 1);
            EXPECT_EQ(m, 5);
            calls.emplace_back(n, pa - a, pb - b, py - y.data());
        }));
    return calls;
}

TEST(ClassicV31, CyclicEvaluationRunsOverTheThirdInput) {
    using C = std::vector<std::tuple<long long, std::ptrdiff_t, std::ptrdiff_t, std::ptrdiff_t>>;
    EXPECT_EQ(cyclic_calls(30), (C{{4, 0, 0, 0}, {4, 0, 1, 4}, {4, 0, 2, 8}, {4, 1, 0, 12}, {4, 1, 1, 16},
                                   {4, 1, 2, 20}, {4, 0, 0, 24}, {2, 0, 1, 28}}));
    EXPECT_EQ(cyclic_calls(24), (C{{4, 0, 0, 0}, {4, 0, 1, 4}, {4, 0, 2, 8}, {4, 1, 0, 12}, {4, 1, 1, 16},
                                   {4, 1, 2, 20}, {0, 0, 0, 24}}));
    const C forty = cyclic_calls(40);
    ASSERT_EQ(forty.size(), 11u);
    EXPECT_EQ(forty[9], (std::tuple<long long, std::ptrdiff_t, std::ptrdiff_t, std::ptrdiff_t>{4, 1, 0, 36}));
    EXPECT_EQ(forty[10], (std::tuple<long long, std::ptrdiff_t, std::ptrdiff_t, std::ptrdiff_t>{0, 1, 1, 40}));
    EXPECT_EQ(cyclic_calls(3), (C{{3, 0, 0, 0}}));
}

TEST(ClassicV31, NonCyclicAndLinearEvaluationsAreOneCall) {
    float a[8], b[8], c[8], y[8];
    int calls = 0;
    auto lin = detail::classic::input::make_v31<float, float>("fma", -3, a, b, c, y, 0, nullptr);
    lin.eval(detail::classic::input::typed_vxx<float, float>::linear3_fn(
        [&](long long n, const float* pa, const float* pb, const float* pc, float* py, long long) {
            ++calls;
            EXPECT_EQ(n, 0);
            EXPECT_EQ(pa, a);
            EXPECT_EQ(pb, b);
            EXPECT_EQ(pc, c);
            EXPECT_EQ(py, y);
        }));
    strider31 s;
    s.in_start[0] = 7;
    s.in_stride[0] = -1;
    s.in_stride[1] = 0;
    s.in_start[2] = 1;
    s.in_stride[2] = 2;
    s.out_stride[0] = 1;
    s.neval = 3;
    auto str = detail::classic::input::make_v31<float, float>("fma", s, a, b, c, y, 0, nullptr);
    str.eval(detail::classic::input::typed_vxx<float, float>::increment3_fn(
        [&](long long n, const float* pa, long long inca, const float* pb, long long incb, const float* pc,
            long long incc, float* py, long long incy, long long) {
            ++calls;
            EXPECT_EQ(n, 3);
            EXPECT_EQ(call({n, pa - a, inca, pb - b, incb, pc - c, incc, py - y, incy, 0}),
                      call({3, 7, -1, 0, 0, 1, 2, 0, 1, 0}));
        }));
    EXPECT_EQ(calls, 2);
}

// ---- host driver and GPU entry ------------------------------------------------------

TEST(DriverV31, RecordsOfAnotherKindAreRefused) {
    sycl::queue q = vm_test::cpu_queue();
    float x[4] = {};
    detail::input::usm::linear::v21<float, float> r;
    r.set_common("fma", q, 4, std::vector<sycl::event>{}, mode(0));
    r.in_ptrs = {x, x};
    r.out_ptrs = {x};
    EXPECT_EQ(message_of([&] { detail::cpu::zanth::fma_s(r, detail::TuningInfo{1}); }),
              "vm::detail::cpu::zanth::v31 function was called with incorrect argument types");
    EXPECT_EQ(message_of([&] { detail::gpu::zanth::fma_s(r, detail::TuningInfo{1}); }),
              "vm::detail::gpu::zanth::v31 function was called with incorrect argument types");
    // A double record to the float entries.
    detail::input::usm::linear::v31<double, double> d;
    EXPECT_EQ(message_of([&] { detail::gpu::zanth::fma_s(d, detail::TuningInfo{1}); }),
              "vm::detail::gpu::zanth::v31 function was called with incorrect argument types");
}

TEST(DriverV31, MissingPointersAreLogicErrors) {
    sycl::queue q = vm_test::cpu_queue();
    float x[4] = {};
    detail::input::usm::linear::v31<float, float> r;
    r.set_common("fma", q, 4, std::vector<sycl::event>{}, mode(0));
    r.in_ptrs = {x, x};
    r.out_ptrs = {x};
    EXPECT_EQ(message_of([&] { detail::cpu::zanth::fma_s(r, detail::TuningInfo{1}); }),
              "Novax::vm::detail::input::fma: usm: index of input is too large");
    sycl::queue g = vm_test::pyxis_queue();
    r.set_common("fma", g, 4, std::vector<sycl::event>{}, mode(0));
    EXPECT_EQ(message_of([&] { detail::gpu::zanth::fma_s(r, detail::TuningInfo{1}); }),
              "Novax::vm::detail::input::fma: usm: index of input is too large");
}

// Three inputs and the output on distinct and shared buffer objects: every
// combination computes as with separate arrays.
TEST(DriverV31, SharedBufferObjects) {
    sycl::queue q = vm_test::cpu_queue();
    const std::vector<double> a0{1, 2, 3}, b0{4, 5, 6}, c0{7, 8, 9};
    // (a, y), (b, c) on shared objects.
    {
        std::vector<double> ay = a0, bc = b0;
        {
            sycl::buffer<double, 1> bay(ay.data(), 3), bbc(bc.data(), 3);
            detail::fma(q, 3, bay, bbc, bbc, bay);
        }
        EXPECT_EQ(ay, (std::vector<double>{1 * 4 + 4, 2 * 5 + 5, 3 * 6 + 6}));
    }
    // (a, b) shared, c and y separate.
    {
        std::vector<double> ab = a0, c = c0, y(3);
        {
            sycl::buffer<double, 1> bab(ab.data(), 3), bc(c.data(), 3), by(y.data(), 3);
            detail::fma(q, 3, bab, bab, bc, by);
        }
        EXPECT_EQ(y, (std::vector<double>{1 + 7, 4 + 8, 9 + 9}));
    }
}

} // namespace
