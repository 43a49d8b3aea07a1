// The entry side of exp: its dispatch table, its GPU variant entries with
// overflow and underflow statuses reaching the error handler, the global
// status report, and the OpenMP C entries' null-interop case.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include <veld/crux/vm.hpp>

#include "functions/exp/exp.hpp"
#include "common/gpu_test_util.hpp"
#include "common/vm_names.hpp"

extern "C" void crux_vm_vsexp_omp_offload_lp64(std::int32_t n, const float* a, float* y, void* interop);
extern "C" void CRUX_VM_VMDEXPI_OMP_OFFLOAD_ILP64(const std::int64_t* n, const double* a, const std::int64_t* inca,
                                                 double* y, const std::int64_t* incy, const std::int64_t* mode,
                                                 void* interop);

namespace {

using namespace vm_test::names;
using gpu_test::device_array;

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(ExpTable, TwentyEightRowsWithTheirEntries) {
    const detail::dispatch_table& t = detail::exp_dispatch_table();
    EXPECT_EQ(t.size(), 28u);
    using fn = sycl::event (*)(const detail::input::vxx&, detail::TuningInfo);
    struct row { std::uint64_t key; fn f; };
    const row rows[] = {
        {0x400008011, &detail::cpu::zanth::exp_s_ep_classic}, {0x1800008014, &detail::cpu::zanth::exp_z_ha_classic},
        {0x100000121, &detail::gpu::zanth::exp_h_ep_gen},     {0x400000124, &detail::gpu::zanth::exp_s_ha_gen},
        {0x800000122, &detail::gpu::zanth::exp_d_la_gen},     {0x800000422, &detail::gpu::zanth::exp_d_la_nolut},
        {0x800000124, &detail::gpu::zanth::exp_d_ha_gen},     {0x1000000122, &detail::gpu::zanth::exp_c_la_gen},
        {0x1800000424, &detail::gpu::zanth::exp_z_ha_nolut},
    };
    for (const row& r : rows) {
        auto it = t.find(detail::enums::dispatch_flags(r.key));
        ASSERT_NE(it, t.end()) << std::hex << r.key;
        ASSERT_NE(it->second.target<fn>(), nullptr);
        EXPECT_EQ(*it->second.target<fn>(), r.f) << std::hex << r.key;
    }
    EXPECT_EQ(t.count(detail::enums::dispatch_flags(0x1800000124)), 0u);
}

struct ExpGpu : ::testing::Test {
    sycl::queue q = gpu_test::pyxis_queue();
    std::vector<float> args{100.0f, 200.0f, kInf, -200.0f};
    void SetUp() override { vm::clear_status(q); }
};

TEST_F(ExpGpu, FloatStatusesReachTheHandler) {
    device_array<float> a(q, args), y(q, 4, 0.0f);
    device_array<status> st(q, 4, status(0x40));
    vm::exp(q, 4, a.p, y.p, {}, mode::not_defined, detail::error_handler<float>(st.p, 4, status(0x4), 3.0f, false))
        .wait();
    EXPECT_EQ(y.read(), (std::vector<float>{kInf, 3.0f, 3.0f, 0.0f}));
    EXPECT_EQ(st.read(), (std::vector<status>{status(0x40), status(0x4), status(0x4), status(0x8)}));
    EXPECT_EQ(vm::get_status(q), status::success);

    // Mask 0xC with copy-sign, in place on host memory.
    std::vector<float> v = args;
    vm::exp(q, 4, v.data(), v.data(), {}, mode(0x100), detail::error_handler<float>(status(0xC), 3.0f, true)).wait();
    EXPECT_EQ(v, (std::vector<float>{kInf, 3.0f, 3.0f, -3.0f}));
    EXPECT_EQ(vm::get_status(q), status(0xC));
}

TEST_F(ExpGpu, FastPathDropsStatuses) {
    device_array<float> a(q, args), y(q, 4, 0.0f);
    vm::exp(q, 4, a.p, y.p).wait();
    EXPECT_EQ(y.read(), (std::vector<float>{kInf, kInf, kInf, 0.0f}));
    EXPECT_EQ(vm::get_status(q), status::success);
}

TEST_F(ExpGpu, DoubleThroughBuffersWithStatusBuffer) {
    std::vector<double> in{710.0, 709.0, -708.5, -800.0, -std::numeric_limits<double>::infinity()};
    std::vector<double> out(5, -1.0);
    std::vector<status> st(5, status(0));
    {
        sycl::buffer<double, 1> a(in.data(), sycl::range<1>(5)), y(out.data(), sycl::range<1>(5));
        sycl::buffer<status, 1> s(st.data(), sycl::range<1>(5));
        vm::exp(q, 5, a, y, mode(0x10C), detail::error_handler<double>(s)); // la, global report
    }
    EXPECT_EQ(out[0], std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isfinite(out[1]) && out[1] > 1e307);
    EXPECT_TRUE(out[2] > 0.0 && out[2] < 2.2250738585072014e-308);
    EXPECT_EQ(out[3], 0.0);
    EXPECT_EQ(out[4], 0.0);
    EXPECT_EQ(st, (std::vector<status>{status(4), status(0), status(8), status(8), status(8)}));
    EXPECT_EQ(vm::get_status(q), status(0xC));
}

TEST_F(ExpGpu, HalfNeverReports) {
    std::vector<sycl::half> in{sycl::half(20.0f), sycl::half(0.0f)}, out(2);
    std::vector<status> st(2, status(0));
    vm::exp(q, 2, in.data(), out.data(), {}, mode(0x100),
            detail::error_handler<sycl::half>(st.data(), 2, status(0xF), sycl::half(1.0f)))
        .wait();
    EXPECT_EQ(float(out[0]), kInf);
    EXPECT_EQ(float(out[1]), 1.0f);
    EXPECT_EQ(st, std::vector<status>(2, status(0)));
    EXPECT_EQ(vm::get_status(q), status::success);
}

TEST_F(ExpGpu, ComplexAndSlices) {
    std::vector<std::complex<double>> in{{0.0, 0.0}, {1.0, 0.0}, {0.0, 0.0}}, out(3, {-1.0, -1.0});
    vm::exp(q, sycl::span<const std::complex<double>>(in.data(), 3), veld::crux::slice{0, 2, 1},
            sycl::span<std::complex<double>>(out.data(), 3), veld::crux::slice{2, 2, -1})
        .wait();
    EXPECT_EQ(out[2], std::complex<double>(1.0, 0.0));
    EXPECT_NEAR(out[1].real(), std::exp(1.0), 1e-15);
    EXPECT_EQ(out[0], std::complex<double>(-1.0, -1.0));
}

TEST(ExpEntries, WrongRecordAndNoKernelForHalfOnCpu) {
    sycl::queue gpu = gpu_test::pyxis_queue();
    detail::input::usm::linear::v11<double, double> rec;
    rec.set_common("exp", gpu, 0, {}, mode::not_defined);
    EXPECT_THROW(detail::gpu::zanth::exp_s_ep_gen(rec, detail::TuningInfo{1}), std::runtime_error);

    sycl::queue cpu = gpu_test::cpu_queue();
    vm::clear_status(cpu);
    std::vector<sycl::half> in(2, sycl::half(1.0f)), out(2, sycl::half(5.0f));
    vm::exp(cpu, 2, in.data(), out.data()).wait();
    EXPECT_EQ(float(out[0]), 5.0f);
    EXPECT_EQ(vm::get_status(cpu), status(0x100));
    // In cyclic slice mode the kernels run on the CPU device too.
    vm::exp(cpu, 2, in.data(), out.data(), {}, mode(0x4000)).wait();
    EXPECT_NEAR(float(out[0]), 2.71875f, 1e-3f);
}

TEST(ExpEntries, OpenMpEntriesWithoutInteropDoNothing) {
    float a = 1.0f, y = 7.0f;
    crux_vm_vsexp_omp_offload_lp64(1, &a, &y, nullptr);
    EXPECT_EQ(y, 7.0f);
    const std::int64_t n = 1, inc = 1, m = 2;
    double ad = 1.0, yd = 7.0;
    CRUX_VM_VMDEXPI_OMP_OFFLOAD_ILP64(&n, &ad, &inc, &yd, &inc, &m, nullptr);
    EXPECT_EQ(yd, 7.0);
}

} // namespace
