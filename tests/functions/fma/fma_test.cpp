// fma's edge values, bit for bit with their statuses: the exported functors,
// the internal overloads on a CPU queue (the host loops, which record
// nothing) and on emulated GPUs (the kernels, fast path and status-handling
// path); operands in argument order in every form; cyclic slices on both
// paths.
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

#include "functions/fma/fma.hpp"
#include "functions/fma/scalar/fma_scalar.hpp"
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
T make(double re, double im = 0.0) {
    if constexpr (is_complex<T>) return T(part_t<T>(re), part_t<T>(im));
    else return T(re);
}

// Bits of a value; every NaN counts as one pattern.
template <typename P>
std::uint64_t part_bits(P x) {
    if (std::isnan(x)) return 0x7FF8000000000000ull;
    std::uint64_t u = 0;
    std::memcpy(&u, &x, sizeof(P));
    return u;
}
template <typename T>
std::pair<std::uint64_t, std::uint64_t> bits(const T& x) {
    if constexpr (is_complex<T>) return {part_bits(x.real()), part_bits(x.imag())};
    else return {part_bits(x), 0};
}

// One row: a * b + c = y, with the functor's status.
struct row {
    const char* what;
    double ar, ai, br, bi, cr, ci, yr, yi;
    int status;
};

template <typename T>
std::vector<row> rows_of() {
    if constexpr (std::is_same_v<T, float>) {
        const double e = std::ldexp(1.0, -23), L = std::numeric_limits<float>::max();
        return {
            {"1 * 2 + 3", 1, 0, 2, 0, 3, 0, 5, 0, 0},
            {"one rounding", 1 + e, 0, 1 - e, 0, -1, 0, -std::ldexp(1.0, -46), 0, 0},
            {"nan input", kNaN, 0, 1, 0, 1, 0, kNaN, 0, 1},
            {"inf * 0 + 1", kInf, 0, 0, 0, 1, 0, kNaN, 0, 1},
            {"inf * 1 - inf", kInf, 0, 1, 0, -kInf, 0, kNaN, 0, 1},
            {"overflow is silent", L, 0, 2, 0, 0, 0, kInf, 0, 0},
            {"exact zero", 2, 0, 3, 0, -6, 0, 0, 0, 0},
        };
    } else if constexpr (std::is_same_v<T, double>) {
        const double e = std::ldexp(1.0, -52), L = std::numeric_limits<double>::max();
        return {
            {"1 * 2 + 3", 1, 0, 2, 0, 3, 0, 5, 0, 0},
            {"one rounding", 1 + e, 0, 1 - e, 0, -1, 0, -std::ldexp(1.0, -104), 0, 0},
            {"nan input", 1, 0, 1, 0, kNaN, 0, kNaN, 0, 1},
            {"inf * 0 + 1", kInf, 0, 0, 0, 1, 0, kNaN, 0, 1},
            {"inf * 1 - inf", kInf, 0, 1, 0, -kInf, 0, kNaN, 0, 1},
            {"overflow is silent", L, 0, 2, 0, 0, 0, kInf, 0, 0},
        };
    } else if constexpr (std::is_same_v<T, cf>) {
        const double e = std::ldexp(1.0, -12), p = std::ldexp(1.0, 70);
        return {
            {"(1,2)(3,4)+(5,6)", 1, 2, 3, 4, 5, 6, 0, 16, 0},
            {"products exact in double", 1 + e, 0, 1 + e, 0, -1, 0, std::ldexp(1.0, -11) + std::ldexp(1.0, -24), 0,
             0},
            {"cancelling products, overflow in the rounding", p, p, p, p, 1, 0, 1, kInf, 0},
            {"nan part", kNaN, 0, 1, 0, 0, 0, kNaN, kNaN, 1},
            {"nan in c's imaginary part", 1, 0, 1, 0, 0, kNaN, 1, kNaN, 1},
        };
    } else {
        const double e = std::ldexp(1.0, -30);
        return {
            {"(1,2)(3,4)+(5,6)", 1, 2, 3, 4, 5, 6, 0, 16, 0},
            {"product rounded before the sum", 1 + e, 0, 1 + e, 0, -1, 0, std::ldexp(1.0, -29), 0, 0},
            {"nan in c's real part", 2, 1, 3, 1, kNaN, 0, kNaN, 5, 1},
            {"inf * 0 part", kInf, 0, 0, 1, 0, 0, kNaN, kInf, 1},
        };
    }
}

template <typename T>
using functor_fn = int (*)(const T*, const T*, const T*, T*);

template <typename T>
functor_fn<T> functor_of() {
    if constexpr (std::is_same_v<T, float>) return scalar::fma_s;
    else if constexpr (std::is_same_v<T, double>) return scalar::fma_d;
    else if constexpr (std::is_same_v<T, cf>) return scalar::fma_c;
    else return scalar::fma_z;
}

template <typename T>
struct FmaEdges : ::testing::Test {};
using FmaTypes = ::testing::Types<float, double, cf, cd>;
TYPED_TEST_SUITE(FmaEdges, FmaTypes);

TYPED_TEST(FmaEdges, Functors) {
    using T = TypeParam;
    for (const row& r : rows_of<T>()) {
        SCOPED_TRACE(r.what);
        const T a = make<T>(r.ar, r.ai), b = make<T>(r.br, r.bi), c = make<T>(r.cr, r.ci);
        T y = make<T>(7, 7);
        EXPECT_EQ(functor_of<T>()(&a, &b, &c, &y), r.status);
        EXPECT_EQ(bits(y), bits(make<T>(r.yr, r.yi)));
        // In place: y is a.
        T x = a;
        EXPECT_EQ(functor_of<T>()(&x, &b, &c, &x), r.status);
        EXPECT_EQ(bits(x), bits(make<T>(r.yr, r.yi)));
    }
}

// The whole table per queue and accuracy: the CPU queue runs the host loops
// (no statuses, even with the global status report), the GPUs the kernels
// (fast path without the report; with it, the NaN results' 0x1 in the
// queue's word).
TYPED_TEST(FmaEdges, CpuQueueAndEmulatedGpus) {
    using T = TypeParam;
    const std::vector<row> rows = rows_of<T>();
    const std::size_t n = rows.size();
    std::vector<T> a, b, c, expected;
    int all = 0;
    for (const row& r : rows) {
        a.push_back(make<T>(r.ar, r.ai));
        b.push_back(make<T>(r.br, r.bi));
        c.push_back(make<T>(r.cr, r.ci));
        expected.push_back(make<T>(r.yr, r.yi));
        all |= r.status;
    }
    for (sycl::queue q : {vm_test::cpu_queue(), vm_test::pyxis_queue(), vm_test::other_vendor_queue()}) {
        const bool cpu = q.get_device().is_cpu();
        for (mode acc : {mode::ep, mode::la, mode::ha}) {
            for (bool report : {false, true}) {
                SCOPED_TRACE(std::string(cpu ? "cpu" : "gpu") + (report ? ", global status report" : ""));
                T* y = sycl::malloc_shared<T>(n, q);
                vm::clear_status(q);
                detail::fma(q, std::int64_t(n), a.data(), b.data(), c.data(), y, {},
                            report ? acc | mode::global_status_report : acc)
                    .wait();
                for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(bits(y[i]), bits(expected[i])) << rows[i].what;
                EXPECT_EQ(vm::get_status(q), report && !cpu ? status(all) : status::success);
                sycl::free(y, q);
            }
        }
    }
}

// a * b + c in argument order in every form, on both paths.
TEST(FmaForms, OperandOrderInEveryForm) {
    for (sycl::queue q : {vm_test::cpu_queue(), vm_test::pyxis_queue()}) {
        SCOPED_TRACE(q.get_device().is_cpu() ? "cpu" : "pyxis");
        std::vector<double> a{2, 3, 4}, b{5, 7, 11}, c{100, 200, 300};
        const std::vector<double> want{110, 221, 344};
        {
            std::vector<double> y(3);
            detail::fma(q, 3, a.data(), b.data(), c.data(), y.data()).wait();
            EXPECT_EQ(y, want);
        }
        {
            std::vector<double> y(3);
            {
                sycl::buffer<double, 1> ba(a.data(), 3), bb(b.data(), 3), bc(c.data(), 3), by(y.data(), 3);
                detail::fma(q, 3, ba, bb, bc, by);
            }
            EXPECT_EQ(y, want);
        }
        {
            // Spans of lengths 3, 3, 3 and 5: three elements.
            std::vector<double> y(5, -1.0);
            detail::fma(q, sycl::span<const double>(a.data(), 3), sycl::span<const double>(b.data(), 3),
                        sycl::span<const double>(c.data(), 3), sycl::span<double>(y.data(), 5))
                .wait();
            EXPECT_EQ(y, (std::vector<double>{110, 221, 344, -1, -1}));
        }
        {
            // a backwards, c constant (stride 0), y every other element.
            std::vector<double> y(6, -1.0);
            detail::fma(q, a.data(), slice{2, 3, -1}, b.data(), slice{0, 3, 1}, c.data(), slice{1, 3, 0}, y.data(),
                        slice{0, 3, 2})
                .wait();
            EXPECT_EQ(y, (std::vector<double>{4 * 5 + 200, -1, 3 * 7 + 200, -1, 2 * 11 + 200, -1}));
        }
        {
            std::vector<double> y(3);
            {
                sycl::buffer<double, 1> ba(a.data(), 3), bb(b.data(), 3), bc(c.data(), 3), by(y.data(), 3);
                detail::fma(q, ba, slice{0, 3, 1}, bb, slice{0, 3, 1}, bc, slice{0, 3, 1}, by, slice{0, 3, 1});
            }
            EXPECT_EQ(y, want);
        }
    }
}

// Cyclic slices: y[k] = a[(k / 12) mod 2] * b[(k / 4) mod 3] + c[k mod 4],
// by runs of c on the host and by the index map in the kernels (the CPU
// queue runs kernels too in cyclic mode), for several output sizes.
TEST(FmaForms, CyclicSlicesCombineEveryTriple) {
    const std::vector<float> a{1, 2}, b{10, 20, 30}, c{0.25f, 0.5f, 0.75f, 1.0f};
    for (sycl::queue q : {vm_test::cpu_queue(), vm_test::pyxis_queue()}) {
        for (std::int64_t n : {30, 24, 40, 3}) {
            SCOPED_TRACE(std::to_string(n));
            std::vector<float> y(std::size_t(n), -1.0f);
            detail::fma(q, a.data(), slice{0, 2, 1}, b.data(), slice{0, 3, 1}, c.data(), slice{0, 4, 1}, y.data(),
                        slice{0, n, 1}, {}, mode::slice_cyclic)
                .wait();
            for (std::int64_t k = 0; k < n; ++k)
                EXPECT_EQ(y[k], a[(k / 12) % 2] * b[(k / 4) % 3] + c[k % 4]) << k;
        }
    }
}

// Host path of every form: one buffer object for all four arguments is
// computed in place.
TEST(FmaForms, OneBufferForEveryArgumentIsComputedInPlace) {
    std::vector<float> v{1, 2, 3, 4};
    {
        sycl::buffer<float, 1> buf(v.data(), 4);
        sycl::queue q = vm_test::cpu_queue();
        detail::fma(q, 4, buf, buf, buf, buf);
    }
    EXPECT_EQ(v, (std::vector<float>{2, 6, 12, 20}));
}

} // namespace
