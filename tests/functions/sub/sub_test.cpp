// sub's edge values, bit for bit, through the exported host functors, a CPU
// queue (host classic path; half through its kernels) and emulated GPUs (fast
// path and status-handling path); the order of the operands and the element
// count in every argument form.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <veld/crux/vm.hpp>

#include "functions/sub/sub.hpp"
#include "functions/sub/scalar/sub_scalar.hpp"
#include "common/emulated_devices.hpp"

namespace {

namespace vm = veld::crux::vm;
namespace detail = vm::detail;
namespace scalar = detail::gpu::zanth::scalar;
using veld::crux::slice;
using mode = vm::enums::mode;
using status = vm::enums::status;
using cf = std::complex<float>;
using cd = std::complex<double>;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

template <typename T>
struct part_of {
    using type = T;
};
template <typename T>
struct part_of<std::complex<T>> {
    using type = T;
};
template <typename T>
using part_t = typename part_of<T>::type;
template <typename T>
constexpr bool is_complex = !std::is_same_v<T, part_t<T>>;

template <typename T>
double largest() {
    if constexpr (std::is_same_v<T, sycl::half>) return 65504.0;
    else return double(std::numeric_limits<part_t<T>>::max());
}

template <typename T>
T make(double re, double im = 0.0) {
    using P = part_t<T>;
    if constexpr (is_complex<T>) return T(P(re), P(im));
    else if constexpr (std::is_same_v<T, sycl::half>) return T(float(re)); // exact: every value is a half
    else return T(re);
}

// Bits of a value; every NaN counts as one pattern (host and device give
// different NaN payloads).
template <typename P>
std::uint64_t part_bits(P x) {
    if (std::isnan(float(x))) return 0x7FF8000000000000ull;
    std::uint64_t u = 0;
    std::memcpy(&u, &x, sizeof(P));
    return u;
}
template <typename T>
std::pair<std::uint64_t, std::uint64_t> bits(const T& x) {
    if constexpr (is_complex<T>) return {part_bits(x.real()), part_bits(x.imag())};
    else return {part_bits(x), 0};
}

// One row: a - b = y, status at la and ha (ep never reports).
struct row {
    const char* what;
    double ar, ai, br, bi, yr, yi;
    int status;
};

std::vector<row> real_rows(double L) {
    return {
        {"largest - -largest", L, 0, -L, 0, kInf, 0, 0},
        {"-largest - largest", -L, 0, L, 0, -kInf, 0, 0},
        {"inf - inf", kInf, 0, kInf, 0, kNaN, 0, 0},
        {"x - x", 3.25, 0, 3.25, 0, 0.0, 0, 0},
        {"-0 - +0", -0.0, 0, 0.0, 0, -0.0, 0, 0},
        {"-0 - -0", -0.0, 0, -0.0, 0, 0.0, 0, 0},
        {"nan - 1", kNaN, 0, 1, 0, kNaN, 0, 0},
        {"1.5 - 0.25", 1.5, 0, 0.25, 0, 1.25, 0, 0},
        {"operand order", 1, 0, 4, 0, -3, 0, 0},
    };
}

std::vector<row> half_rows() {
    const double s = std::ldexp(1.0, -24); // the smallest half subnormal
    return {
        {"65504 - -8", 65504, 0, -8, 0, 65504, 0, 0},
        {"65504 - -16 ties to infinity", 65504, 0, -16, 0, kInf, 0, 0},
        {"smallest normal - smallest subnormal", std::ldexp(1.0, -14), 0, s, 0, 1023 * s, 0, 0},
        {"smallest subnormal - 0", s, 0, 0.0, 0, s, 0, 0},
        {"x - x", 1000.5, 0, 1000.5, 0, 0.0, 0, 0},
        {"-0 - +0", -0.0, 0, 0.0, 0, -0.0, 0, 0},
        {"-0 - -0", -0.0, 0, -0.0, 0, 0.0, 0, 0},
        {"tie to even", 1.0, 0, std::ldexp(1.0, -12), 0, 1.0, 0, 0},
        {"subnormal difference", 8 * s, 0, 5 * s, 0, 3 * s, 0, 0},
        {"inf - inf", kInf, 0, kInf, 0, kNaN, 0, 0},
        {"nan - 1", kNaN, 0, 1, 0, kNaN, 0, 0},
    };
}

std::vector<row> complex_rows(double L) {
    return {
        {"finite parts overflow", L, 0, -L, 0, kInf, 0, 0x4},
        {"infinite input part", kInf, 1, 0, 0, kInf, 1, 0},
        {"infinite input part silences the other part", kInf, L, 0, -L, kInf, kInf, 0},
        {"infinity in b", 1, 0, 0, kInf, 1, -kInf, 0},
        {"nan part does not silence", kNaN, L, 0, -L, kNaN, kInf, 0x4},
        {"nan part is no overflow", kNaN, 1, 1, 1, kNaN, 0, 0},
        {"inf - inf", kInf, 0, kInf, 0, kNaN, 0, 0},
        {"imaginary overflow", 1, -L, 2, L, -1, -kInf, 0x4},
        {"no overflow at the largest value", -L, 1, 0, -1, -L, 2, 0},
        {"-0 - +0 per part", -0.0, -0.0, 0.0, 0.0, -0.0, -0.0, 0},
    };
}

template <typename T>
std::vector<row> rows_of() {
    if constexpr (std::is_same_v<T, sycl::half>) return half_rows();
    else if constexpr (is_complex<T>) return complex_rows(largest<T>());
    else return real_rows(largest<T>());
}

template <typename T>
using functor_fn = int (*)(const T*, const T*, T*);

template <typename T>
std::vector<std::pair<const char*, functor_fn<T>>> functors_of() {
    if constexpr (std::is_same_v<T, sycl::half>)
        return {{"ep", scalar::sub_h_ep_gen_fp32cast}, {"la", scalar::sub_h_la_gen_fp32cast},
                {"ha", scalar::sub_h_ha_gen_fp32cast}};
    else if constexpr (std::is_same_v<T, float>)
        return {{"ep", scalar::sub_s_ep_gen}, {"la", scalar::sub_s_la_gen}, {"ha", scalar::sub_s_ha_gen}};
    else if constexpr (std::is_same_v<T, double>)
        return {{"ep", scalar::sub_d_ep_gen}, {"la", scalar::sub_d_la_gen}, {"ha", scalar::sub_d_ha_gen}};
    else if constexpr (std::is_same_v<T, cf>)
        return {{"ep", scalar::sub_c_ep_gen}, {"la", scalar::sub_c_la_gen}, {"ha", scalar::sub_c_ha_gen}};
    else
        return {{"ep", scalar::sub_z_ep_gen}, {"la", scalar::sub_z_la_gen}, {"ha", scalar::sub_z_ha_gen}};
}

mode accuracy_mode(const std::string& acc) {
    return acc == "ep" ? mode::ep : acc == "la" ? mode::la : mode::ha;
}

template <typename T>
struct SubEdges : ::testing::Test {};
using SubTypes = ::testing::Types<sycl::half, float, double, cf, cd>;
TYPED_TEST_SUITE(SubEdges, SubTypes);

TYPED_TEST(SubEdges, HostFunctors) {
    using T = TypeParam;
    for (const auto& [acc, fn] : functors_of<T>()) {
        for (const row& r : rows_of<T>()) {
            SCOPED_TRACE(std::string(acc) + ": " + r.what);
            const T a = make<T>(r.ar, r.ai), b = make<T>(r.br, r.bi);
            T y = make<T>(7, 7);
            const int st = fn(&a, &b, &y);
            EXPECT_EQ(bits(y), bits(make<T>(r.yr, r.yi)));
            EXPECT_EQ(st, std::string(acc) == "ep" ? 0 : r.status);
        }
    }
}

// The whole table in one call per accuracy and queue: with a per-element
// status array (status-handling path) and without a handler (fast path on
// GPUs).  The CPU queue computes float, double and complex on the host
// classic path, half through its kernels.
TYPED_TEST(SubEdges, CpuQueueAndEmulatedGpus) {
    using T = TypeParam;
    const std::vector<row> rows = rows_of<T>();
    const std::size_t n = rows.size();
    std::vector<T> a, b, expected;
    for (const row& r : rows) {
        a.push_back(make<T>(r.ar, r.ai));
        b.push_back(make<T>(r.br, r.bi));
        expected.push_back(make<T>(r.yr, r.yi));
    }
    struct queue_case {
        const char* name;
        sycl::queue q;
    };
    for (const queue_case& qc : {queue_case{"cpu", vm_test::cpu_queue()}, queue_case{"pyxis", vm_test::pyxis_queue()},
                                 queue_case{"other vendor", vm_test::other_vendor_queue()}}) {
        sycl::queue q = qc.q;
        for (const char* acc : {"ep", "la", "ha"}) {
            SCOPED_TRACE(std::string(qc.name) + " " + acc);
            for (bool handler : {true, false}) {
                T* y = sycl::malloc_shared<T>(n, q);
                status* st = sycl::malloc_shared<status>(n, q);
                for (std::size_t i = 0; i < n; ++i) st[i] = status(0x100);
                vm::clear_status(q);
                if (handler)
                    vm::sub(q, std::int64_t(n), a.data(), b.data(), y, {}, accuracy_mode(acc) | mode::global_status_report,
                            detail::error_handler<T>(st, std::int64_t(n)))
                        .wait();
                else
                    vm::sub(q, std::int64_t(n), a.data(), b.data(), y, {}, accuracy_mode(acc)).wait();
                int all = 0;
                for (std::size_t i = 0; i < n; ++i) {
                    SCOPED_TRACE(std::string(rows[i].what) + (handler ? " (handler)" : " (no handler)"));
                    EXPECT_EQ(bits(y[i]), bits(expected[i]));
                    const int want = std::string(acc) == "ep" ? 0 : rows[i].status;
                    EXPECT_EQ(st[i], handler && want != 0 ? status(want) : status(0x100));
                    all |= want;
                }
                // The global status report (asked for with the handler)
                // brings every element's status to the queue's word.
                EXPECT_EQ(vm::get_status(q), handler ? status(all) : status::success);
                sycl::free(y, q);
                sycl::free(st, q);
            }
        }
    }
}

// A fix-up of the overflowing complex difference takes the sign of a's parts.
TEST(SubFixup, ComplexOverflowIsFixedUpWithTheSignsOfTheMinuend) {
    for (sycl::queue q : {vm_test::cpu_queue(), vm_test::pyxis_queue()}) {
        SCOPED_TRACE(q.get_device().is_cpu() ? "cpu" : "pyxis");
        cf* a = sycl::malloc_shared<cf>(2, q);
        cf* b = sycl::malloc_shared<cf>(2, q);
        cf* y = sycl::malloc_shared<cf>(2, q);
        a[0] = cf(3e38f, -0.0f);
        b[0] = cf(-3e38f, 0.0f);
        a[1] = cf(1.0f, 2.0f);
        b[1] = cf(0.5f, 0.5f);
        status* st = sycl::malloc_shared<status>(1, q);
        st[0] = status::success;
        vm::sub(q, 2, a, b, y, {}, mode::la, detail::error_handler<cf>(st, 1, status::overflow, cf(5.0f, 6.0f), true)).wait();
        EXPECT_EQ(bits(y[0]), bits(cf(5.0f, -6.0f)));
        EXPECT_EQ(bits(y[1]), bits(cf(0.5f, 1.5f)));
        EXPECT_EQ(st[0], status::overflow);
        sycl::free(a, q);
        sycl::free(b, q);
        sycl::free(y, q);
        sycl::free(st, q);
    }
}

// The first vector is the minuend in every form; spans compute the shortest
// span's count; slices pick their elements.
TEST(SubForms, OperandOrderAndCounts) {
    for (sycl::queue q : {vm_test::cpu_queue(), vm_test::pyxis_queue()}) {
        SCOPED_TRACE(q.get_device().is_cpu() ? "cpu" : "pyxis");
        const std::vector<double> a0{5, 1}, b0{3, 4}, want{2, -3};
        // USM
        {
            double* y = sycl::malloc_shared<double>(2, q);
            vm::sub(q, 2, a0.data(), b0.data(), y).wait();
            EXPECT_EQ(std::vector<double>(y, y + 2), want);
            sycl::free(y, q);
        }
        // Buffers
        {
            std::vector<double> a = a0, b = b0, y(2, 0.0);
            {
                sycl::buffer<double, 1> ba(a.data(), 2), bb(b.data(), 2), by(y.data(), 2);
                vm::sub(q, 2, ba, bb, by);
            }
            EXPECT_EQ(y, want);
        }
        // Spans of lengths 10, 8 and 12: 8 elements.
        {
            std::vector<float> a(10), b(8), y(12, -1.0f);
            for (int i = 0; i < 10; ++i) a[i] = float(10 * i);
            for (int i = 0; i < 8; ++i) b[i] = float(i);
            vm::sub(q, sycl::span<const float>(a.data(), a.size()), sycl::span<const float>(b.data(), b.size()),
                    sycl::span<float>(y.data(), y.size()))
                .wait();
            for (int i = 0; i < 12; ++i) EXPECT_EQ(y[i], i < 8 ? float(9 * i) : -1.0f) << i;
        }
        // Slices: a backwards, b every other element, y from its second.
        {
            std::vector<double> a{1, 2, 3}, b{10, 0, 20, 0, 30}, y(4, 0.0);
            vm::sub(q, a.data(), slice{2, 3, -1}, b.data(), slice{0, 3, 2}, y.data(), slice{1, 3, 1}).wait();
            EXPECT_EQ(y, (std::vector<double>{0, 3 - 10, 2 - 20, 1 - 30}));
        }
    }
}

// A buffer call whose count exceeds a buffer's length: rejected, or 0x100
// when bad arguments are quiet.
TEST(SubForms, BufferLongerCountIsRejected) {
    sycl::queue q = vm_test::cpu_queue();
    std::vector<float> a(4, 1.0f), b(3, 1.0f), y(4, 7.0f);
    {
        sycl::buffer<float, 1> ba(a.data(), 4), bb(b.data(), 3), by(y.data(), 4);
        EXPECT_THROW(vm::sub(q, 4, ba, bb, by), veld::crux::invalid_argument);
        vm::clear_status(q);
        vm::sub(q, 4, ba, bb, by, mode::badarg_quiet).wait();
        EXPECT_EQ(vm::get_status(q), status::not_computed);
    }
    EXPECT_EQ(y, std::vector<float>(4, 7.0f));
}

} // namespace
