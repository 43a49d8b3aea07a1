// abs as kernels on emulated GPUs (and half on a CPU queue): every element
// type, every argument form, the unroll levels, staging; the scalar functors'
// special values.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <vector>

#include <veld/crux/vm.hpp>

#include "functions/abs/abs.hpp"
#include "functions/abs/scalar/abs_bodies.hpp"
#include "functions/abs/scalar/abs_scalar.hpp"
#include "common/gpu_test_util.hpp"
#include "common/vm_names.hpp"

namespace {

using namespace vm_test::names;
using gpu_test::device_array;

template <typename T>
T make_input(std::size_t i) {
    if constexpr (std::is_same_v<T, std::complex<float>> || std::is_same_v<T, std::complex<double>>) {
        using R = typename T::value_type;
        return T(R(3) * R(i + 1) * (i % 2 ? R(-1) : R(1)), R(-4) * R(i + 1));
    } else {
        return T(float(i % 3 ? -1 : 1) * (0.5f + float(i)));
    }
}

template <typename Tout, typename Tin>
Tout expected_abs(const Tin& x) {
    if constexpr (std::is_same_v<Tin, sycl::half>) return sycl::half(std::fabs(float(x)));
    else return static_cast<Tout>(std::abs(x));
}

template <typename Tin, typename Tout>
void check_usm(sycl::queue& q, std::size_t n) {
    std::vector<Tin> in(n);
    for (std::size_t i = 0; i < n; ++i) in[i] = make_input<Tin>(i);
    device_array<Tin> a(q, in);
    device_array<Tout> y(q, n, Tout(-1.0f));
    vm::abs(q, std::int64_t(n), a.p, y.p).wait();
    const std::vector<Tout> out = y.read();
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(out[i], expected_abs<Tout>(in[i])) << "n " << n << " i " << i;
}

template <typename Tin, typename Tout>
void check_all_counts(sycl::queue& q) {
    // 8: four-way unroll, 6: two-way, 7: the plain kernel, 0: an empty launch.
    for (std::size_t n : {8, 6, 7, 0, 1000}) check_usm<Tin, Tout>(q, n);
}

TEST(AbsGpu, FastPathAllTypesAllTuningLevels) {
    for (sycl::queue q : {gpu_test::pyxis_queue(), gpu_test::hydra_queue(), gpu_test::other_vendor_queue()}) {
        vm::clear_status(q);
        check_all_counts<sycl::half, sycl::half>(q);
        check_all_counts<float, float>(q);
        check_all_counts<double, double>(q);
        check_all_counts<std::complex<float>, float>(q);
        check_all_counts<std::complex<double>, double>(q);
        EXPECT_EQ(vm::get_status(q), status::success);
    }
}

// The other forms, with handlers that never act (abs reports no status) and
// with the global status report.
template <typename Tin, typename Tout>
void check_other_forms(sycl::queue& q) {
    constexpr std::size_t n = 10;
    std::vector<Tin> in(n);
    for (std::size_t i = 0; i < n; ++i) in[i] = make_input<Tin>(i);
    const Tout sentinel = Tout(-9.0f);

    // USM strided: every second output from the input read backwards.
    {
        device_array<Tin> a(q, in);
        device_array<Tout> y(q, n, sentinel);
        vm::abs(q, a.p, slice{9, 5, -2}, y.p, slice{0, 5, 2}, {}, mode(0x100)).wait();
        const std::vector<Tout> out = y.read();
        for (std::size_t k = 0; k < 5; ++k) {
            EXPECT_EQ(out[2 * k], expected_abs<Tout>(in[9 - 2 * k]));
            EXPECT_EQ(out[2 * k + 1], sentinel);
        }
    }
    // The entry itself with enabled handlers (the public abs takes none):
    // status arrays of length 1 and n, fix-ups with and without copy-sign.
    // abs reports nothing, so neither arrays nor results change.
    for (std::size_t len : {std::size_t{1}, n}) {
        for (bool copy_sign : {false, true}) {
            device_array<Tin> a(q, in);
            device_array<Tout> y(q, n, sentinel);
            device_array<status> st(q, std::vector<status>(len, status(0x20)));
            detail::input::usm::linear::v11<Tin, Tout> rec;
            rec.set_common("abs", q, std::int64_t(n), {}, mode::not_defined);
            rec.set_eh(detail::error_handler<Tout>(st.p, std::int64_t(len), status(0xF), Tout(1.0f), copy_sign));
            rec.in_ptrs.push_back(a.p);
            rec.out_ptrs.push_back(y.p);
            detail::abs(rec).wait();
            const std::vector<Tout> out = y.read();
            for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(out[i], expected_abs<Tout>(in[i]));
            EXPECT_EQ(st.read(), std::vector<status>(len, status(0x20)));
        }
    }
    // Buffers, linear and sliced.
    {
        std::vector<Tout> res(n, sentinel);
        {
            sycl::buffer<Tin, 1> a(in.data(), sycl::range<1>(n));
            sycl::buffer<Tout, 1> y(res.data(), sycl::range<1>(n));
            vm::abs(q, std::int64_t(n), a, y);
        }
        for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(res[i], expected_abs<Tout>(in[i]));
        std::vector<Tout> res2(n, sentinel);
        {
            sycl::buffer<Tin, 1> a(in.data(), sycl::range<1>(n));
            sycl::buffer<Tout, 1> y(res2.data(), sycl::range<1>(n));
            vm::abs(q, a, slice{1, 3, 3}, y, slice{9, 3, -1}, mode(0x100));
        }
        EXPECT_EQ(res2[9], expected_abs<Tout>(in[1]));
        EXPECT_EQ(res2[8], expected_abs<Tout>(in[4]));
        EXPECT_EQ(res2[7], expected_abs<Tout>(in[7]));
        EXPECT_EQ(res2[0], sentinel);
    }
    // Spans over host memory: staged to the device and back.
    {
        std::vector<Tout> res(n, sentinel);
        vm::abs(q, sycl::span<const Tin>(in.data(), n), sycl::span<Tout>(res.data(), n)).wait();
        for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(res[i], expected_abs<Tout>(in[i]));
    }
}

TEST(AbsGpu, StridedBufferAndSpanFormsAllTypes) {
    sycl::queue q = gpu_test::pyxis_queue();
    vm::set_status(q, status(0x2));
    check_other_forms<sycl::half, sycl::half>(q);
    check_other_forms<float, float>(q);
    check_other_forms<double, double>(q);
    check_other_forms<std::complex<float>, float>(q);
    check_other_forms<std::complex<double>, double>(q);
    EXPECT_EQ(vm::get_status(q), status(0x2)); // the global report adds nothing
}

TEST(AbsGpu, HostMemoryAndInPlace) {
    sycl::queue q = gpu_test::pyxis_queue();
    std::vector<float> v{-1.5f, 2.0f, -0.0f, -3.0f, 4.0f, -5.0f, 6.0f, -7.0f};
    vm::abs(q, 8, v.data(), v.data()).wait(); // host memory, in place, unrolled
    EXPECT_EQ(v, (std::vector<float>{1.5f, 2.0f, 0.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f}));
    device_array<double> d(q, std::vector<double>{-1.0, -2.0, 3.0});
    vm::abs(q, 3, d.p, d.p, {}, mode::not_defined).wait();
    EXPECT_EQ(d.read(), (std::vector<double>{1.0, 2.0, 3.0}));
    std::vector<std::complex<double>> z{{3, 4}, {-5, 12}};
    std::vector<double> m(2);
    vm::abs(q, 2, z.data(), m.data()).wait();
    EXPECT_EQ(m, (std::vector<double>{5.0, 13.0}));
}

TEST(AbsOtherDevices, HalfOnCpuQueueRunsAsKernel) {
    sycl::queue q = gpu_test::cpu_queue();
    vm::clear_status(q);
    std::vector<sycl::half> in{sycl::half(-1.0f), sycl::half(2.5f), sycl::half(-65504.0f)}, out(3, sycl::half(0.0f));
    vm::abs(q, 3, in.data(), out.data()).wait();
    EXPECT_EQ(float(out[0]), 1.0f);
    EXPECT_EQ(float(out[1]), 2.5f);
    EXPECT_EQ(float(out[2]), 65504.0f);
    EXPECT_EQ(vm::get_status(q), status::success);
}

TEST(AbsOtherDevices, GpuWithoutDoubleSupport) {
    sycl::queue q = gpu_test::no_fp64_queue();
    vm::clear_status(q);
    // Float finds no kernel and falls back to the host.
    std::vector<float> in{-1.0f, 2.0f}, out(2, 0.0f);
    vm::abs(q, 2, in.data(), out.data()).wait();
    EXPECT_EQ(out, (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(vm::get_status(q), status::success);
    // Half has no host path: nothing is computed, status 0x100.
    std::vector<sycl::half> hin(2, sycl::half(-1.0f)), hout(2, sycl::half(7.0f));
    vm::abs(q, 2, hin.data(), hout.data()).wait();
    EXPECT_EQ(float(hout[0]), 7.0f);
    EXPECT_EQ(vm::get_status(q), status(0x100));
}

// ---- scalar functors ----------------------------------------------------------

TEST(AbsScalar, RealSpecialValues) {
    struct row { std::uint32_t in, out; };
    for (row r : {row{0x80000000u, 0u}, row{0xFF800000u, 0x7F800000u}, row{0xFFC00123u, 0x7FC00123u},
                  row{0x80000001u, 1u}}) {
        const float x = sycl::bit_cast<float>(r.in);
        float y = 0;
        EXPECT_EQ(scalar::abs_s_la_gen(&x, &y), 0);
        EXPECT_EQ(sycl::bit_cast<std::uint32_t>(y), r.out);
    }
    const double xd = -0.0;
    double yd = 1;
    EXPECT_EQ(scalar::abs_d_ep_gen(&xd, &yd), 0);
    EXPECT_EQ(sycl::bit_cast<std::uint64_t>(yd), 0u);
    struct hrow { std::uint16_t in, out; };
    for (hrow r : {hrow{0x8000, 0x0000}, hrow{0xFBFF, 0x7BFF}, hrow{0x0001, 0x0001}, hrow{0xFE01, 0x7E00},
                   hrow{0x7C01, 0x7E00}, hrow{0xFC00, 0x7C00}}) {
        const sycl::half x = sycl::bit_cast<sycl::half>(r.in);
        sycl::half y;
        EXPECT_EQ(scalar::abs_h_ha_gen_fp32cast(&x, &y), 0);
        EXPECT_EQ(sycl::bit_cast<std::uint16_t>(y), r.out) << std::hex << r.in;
    }
}

template <typename R, typename F>
void check_complex_specials(F f, const char* name) {
    const R inf = std::numeric_limits<R>::infinity(), nan = std::numeric_limits<R>::quiet_NaN();
    const R big = std::numeric_limits<R>::max(), tiny = std::numeric_limits<R>::denorm_min();
    struct row { std::complex<R> z; R expected; };
    const row rows[] = {
        {{3, 4}, 5}, {{-0.0, -0.0}, 0}, {{inf, nan}, inf}, {{nan, -inf}, inf}, {{nan, 1}, nan}, {{1, nan}, nan},
        {{big, 0}, big}, {{-tiny, 0}, tiny}, {{0, tiny}, tiny}, {{big, big}, inf}, {{-5, 12}, 13},
    };
    for (const row& r : rows) {
        R y = -1;
        EXPECT_EQ(f(&r.z, &y), 0);
        if (std::isnan(r.expected)) EXPECT_TRUE(std::isnan(y)) << name << " " << r.z;
        else EXPECT_EQ(gpu_test::bits_of(y), gpu_test::bits_of(r.expected)) << name << " " << r.z << " " << y;
    }
}

TEST(AbsScalar, ComplexSpecialValues) {
    check_complex_specials<float>(scalar::abs_c_ep_gen, "c ep");
    check_complex_specials<float>(scalar::abs_c_la_gen, "c la");
    check_complex_specials<float>(scalar::abs_c_ha_gen, "c ha");
    check_complex_specials<double>(scalar::abs_z_ep_gen, "z ep");
    check_complex_specials<double>(scalar::abs_z_la_gen, "z la");
    check_complex_specials<double>(scalar::abs_z_ha_gen, "z ha");
}

// Moduli on either side of the fast range of the complex double functors,
// against a long double reference.
TEST(AbsScalar, ComplexDoubleSlowAndFastPaths) {
    const std::complex<double> zs[] = {
        {std::ldexp(1.0, 33), std::ldexp(1.0, 33)}, {std::ldexp(1.0, -34), 0.0}, {1.0, std::ldexp(1.0, -30)},
        {1e300, 3e299}, {-2e-310, 1e-309}, {std::ldexp(1.0, -540), std::ldexp(1.5, -541)}, {0.7, -0.3},
        {1e-20, 1e-21}, {123456.789, 9.87654321e7}};
    for (auto fn : {scalar::abs_z_ep_gen, scalar::abs_z_la_gen, scalar::abs_z_ha_gen}) {
        for (const auto& z : zs) {
            double y = 0;
            fn(&z, &y);
            const long double re = z.real(), im = z.imag();
            const double ref = double(std::sqrt(re * re + im * im));
            EXPECT_LE(std::fabs(y - ref), std::nextafter(ref, INFINITY) - ref) << z;
        }
    }
    const std::complex<double> one{1.0, std::ldexp(1.0, -30)};
    double y = 0;
    scalar::abs_z_ha_gen(&one, &y);
    EXPECT_EQ(y, 1.0);
}

TEST(AbsScalar, SeedTableSampleRows) {
    const scalar::impl::_zop_dp_union_t table[517] = {
#include "functions/abs/scalar/abs_z_seed_table.inc"
    };
    const struct { int index; double value; } rows[] = {
        {0, 1.0}, {1, 0.998046875}, {255, 0.7080078125}, {256, 0.70703125}, {511, 0.50048828125},
        {512, 0.0}, {513, 0.5}, {514, 1.0}, {515, 2.0}, {516, 134217729.0}};
    for (const auto& r : rows) EXPECT_EQ(table[r.index].d, r.value) << r.index;
}

} // namespace
