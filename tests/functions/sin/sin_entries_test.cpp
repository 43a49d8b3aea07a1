// The entry side of sin: which implementation every device and mode reaches
// (kernels, the host classic path, or nothing); the public overloads on each
// path against the exported functors, bit for bit, with statuses and
// fix-ups.  Its table rows, C entries, bad arguments and the GPU entries on
// every launcher are the function contract's (tests/functions/contract).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <veld/crux/vm.hpp>

#include "core/global_state.hpp"
#include "functions/sin/sin.hpp"
#include "functions/sin/scalar/sin_scalar.hpp"
#include "common/emulated_devices.hpp"
#include "common/vm_names.hpp"

namespace {

using namespace vm_test::names;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---- arguments and the exported functors as the reference -------------------------------

template <typename T>
std::vector<T> arguments() {
    std::vector<T> v;
    for (double x : {0.0, -0.0, 0.5, -1.0, 3.0, 1e4, -1e6, 1e30, kInf, -kInf, kNaN, 1e-40, 1e-310, 2.5e5})
        v.push_back(std::is_same_v<T, double> ? T(x) : T(static_cast<float>(x)));
    return v;
}

template <typename T>
std::uint64_t bits(T x) {
    if (std::isnan(static_cast<double>(x))) return ~0ull; // any NaN
    std::uint64_t u = 0;
    std::memcpy(&u, &x, sizeof(T));
    return u;
}
template <>
std::uint64_t bits(sycl::half x) {
    if (std::isnan(float(x))) return ~0ull;
    std::uint16_t u;
    std::memcpy(&u, &x, 2);
    return u;
}

template <typename T>
using functor_fn = int (*)(const T*, T*);

// The functor that the table's kernel of (T, accuracy) calls.
template <typename T>
functor_fn<T> kernel_functor(const std::string& acc) {
    if constexpr (std::is_same_v<T, sycl::half>)
        return acc == "ep" ? scalar::sin_h_ep_gen : acc == "la" ? scalar::sin_h_la_gen : scalar::sin_h_ha_gen;
    else if constexpr (std::is_same_v<T, float>)
        return acc == "ep" ? scalar::sin_s_ep_gen : acc == "la" ? scalar::sin_s_la_gen : scalar::sin_s_ha_fp64only;
    else
        return acc == "ep" ? scalar::sin_d_ep_gen : acc == "la" ? scalar::sin_d_la_gen : scalar::sin_d_ha_gen;
}

mode accuracy_mode(const std::string& acc) { return acc == "ep" ? mode::ep : acc == "la" ? mode::la : mode::ha; }

// Real sine through the public overloads, with a per-element status array,
// on kernels (GPU, and the CPU queue in cyclic slice mode) and on the host
// classic path (CPU queue; the GPU without double support): the functor's
// bits and statuses on every path (the core's classic sine computes with the
// same bodies).
template <typename T>
struct SinReal : ::testing::Test {};
using RealTypes = ::testing::Types<sycl::half, float, double>;
TYPED_TEST_SUITE(SinReal, RealTypes);

TYPED_TEST(SinReal, EveryPathGivesTheFunctorsBits) {
    using T = TypeParam;
    const std::vector<T> a = arguments<T>();
    const std::int64_t n = std::int64_t(a.size());
    struct path {
        const char* name;
        sycl::queue q;
        mode extra;
        bool computes;
    };
    const bool half = std::is_same_v<T, sycl::half>;
    const path paths[] = {
        {"gpu", vm_test::pyxis_queue(), mode(0), true},
        {"cpu", vm_test::cpu_queue(), mode(0), !half},                     // half: no key on a CPU device
        {"cpu cyclic", vm_test::cpu_queue(), mode(0x4000), true},          // the gen kernels
        {"gpu without fp64", vm_test::no_fp64_queue(), mode(0), !half},  // host path; half: none
    };
    for (const path& p : paths) {
        for (const char* acc : {"ep", "la", "ha"}) {
            SCOPED_TRACE(std::string(p.name) + " " + acc);
            sycl::queue q = p.q;
            std::vector<T> y(a.size(), T(7.0f));
            std::vector<status> st(a.size(), status(0x100));
            vm::clear_status(q);
            if (static_cast<std::uint32_t>(p.extra) == 0x4000) {
                // Cyclic mode reaches the kernels through the slice forms.
                const veld::crux::slice all{0, n, 1};
                vm::sin(q, a.data(), all, y.data(), all, {}, accuracy_mode(acc) | p.extra,
                        detail::error_handler<T>(st.data(), n))
                    .wait();
            } else {
                vm::sin(q, n, a.data(), y.data(), {}, accuracy_mode(acc), detail::error_handler<T>(st.data(), n))
                    .wait();
            }
            if (!p.computes) {
                EXPECT_EQ(vm::get_status(q), status(0x100));
                EXPECT_EQ(y, std::vector<T>(a.size(), T(7.0f)));
                continue;
            }
            for (std::size_t i = 0; i < a.size(); ++i) {
                T want;
                const int s = kernel_functor<T>(acc)(&a[i], &want);
                EXPECT_EQ(bits(y[i]), bits(want)) << "argument " << double(a[i]);
                EXPECT_EQ(st[i], s != 0 ? status(s) : status(0x100)) << "argument " << double(a[i]);
            }
        }
    }
}

TEST(SinReal, FixupOfTheDomainStatusTakesTheArgumentsSign) {
    // sin(+-inf) is a domain error where the method reports it; a fix-up
    // with copy_sign takes the sign of the argument, on the GPU and the
    // host path alike.
    for (sycl::queue q : {vm_test::pyxis_queue(), vm_test::cpu_queue()}) {
        std::vector<double> a = {kInf, -kInf, 1.0};
        double want_inf = 0;
        const int st_inf = scalar::sin_d_la_gen(&a[0], &want_inf);
        std::vector<double> y(3, 0.0);
        vm::sin(q, 3, a.data(), y.data(), {}, mode::la,
                detail::error_handler<double>(status(st_inf != 0 ? st_inf : 0x1), 2.0, true))
            .wait();
        if (st_inf != 0) {
            EXPECT_EQ(y[0], 2.0);
            EXPECT_EQ(y[1], -2.0);
        } else {
            EXPECT_TRUE(std::isnan(y[0]));
        }
        EXPECT_EQ(y[2], std::sin(1.0));
    }
}

// ---- complex sine: the host classic path on every device ----------------------------------

TEST(SinComplex, HostPathOnEveryDevice) {
    const std::vector<std::complex<double>> a = {{0.0, 0.0}, {1.0, 2.0}, {-3.0, 0.5}, {0.25, -1.0}};
    for (sycl::queue q : {vm_test::pyxis_queue(), vm_test::cpu_queue(), vm_test::no_fp64_queue()}) {
        std::vector<std::complex<double>> y(a.size());
        vm::sin(q, std::int64_t(a.size()), a.data(), y.data()).wait();
        for (std::size_t i = 0; i < a.size(); ++i) {
            const std::complex<double> want = std::sin(a[i]);
            EXPECT_NEAR(y[i].real(), want.real(), 4e-16 * (1 + std::abs(want.real()))) << i;
            EXPECT_NEAR(y[i].imag(), want.imag(), 4e-16 * (1 + std::abs(want.imag()))) << i;
        }
        std::vector<std::complex<float>> af = {{0.5f, 0.5f}, {-2.0f, 1.0f}}, yf(2);
        vm::sin(q, 2, af.data(), yf.data(), {}, mode::ep).wait();
        for (int i = 0; i < 2; ++i) {
            const std::complex<double> want = std::sin(std::complex<double>(af[i]));
            EXPECT_NEAR(yf[i].real(), want.real(), 1e-6);
            EXPECT_NEAR(yf[i].imag(), want.imag(), 1e-6);
        }
    }
}

TEST(SinEntries, UnimplementedWhenTheModeAsksForIt) {
    sycl::queue q = vm_test::no_fp64_queue();
    std::vector<sycl::half> a(2, sycl::half(1.0f)), y(2);
    EXPECT_THROW(vm::sin(q, 2, a.data(), y.data(), {}, mode::fallback_exception), veld::crux::unimplemented);
}

} // namespace
