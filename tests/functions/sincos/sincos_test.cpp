// sincos: the scalar functors' edge values bit for bit, their accuracy on
// samples against MPFR, the la tables' defining rows, and the same edge
// table through the public overloads on a CPU queue (host classic path) and
// on emulated GPUs (kernels; the host fallback where the GPU has no double).
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <veld/crux/vm.hpp>

#include "functions/sincos/scalar/sincos_bodies.hpp"
#include "functions/sincos/scalar/sincos_scalar.hpp"
#include "functions/trig/trig_tables.hpp"

#include "common/emulated_devices.hpp"

namespace {

namespace vm = veld::crux::vm;
namespace sc = vm::detail::gpu::zanth::scalar;
using mode = vm::enums::mode;
using status = vm::enums::status;

template <typename T>
auto bits_of(T x) {
    if constexpr (sizeof(T) == 2) return sycl::bit_cast<std::uint16_t>(x);
    else if constexpr (sizeof(T) == 4) return sycl::bit_cast<std::uint32_t>(x);
    else return sycl::bit_cast<std::uint64_t>(x);
}
float f32(std::uint32_t b) { return sycl::bit_cast<float>(b); }
double f64(std::uint64_t b) { return sycl::bit_cast<double>(b); }
sycl::half f16(std::uint16_t b) { return sycl::bit_cast<sycl::half>(b); }

template <typename T>
using functor = int (*)(const T*, T*, T*);

// An edge row: argument, expected sine and cosine bits (or any NaN where
// `nan`), expected status.
template <typename T>
struct edge {
    T x;
    T s, c;
    int st;
};

template <typename T>
void expect_edge(const char* name, functor<T> f, const edge<T>& e) {
    T s{}, c{};
    const int st = f(&e.x, &s, &c);
    SCOPED_TRACE(std::string(name) + " x bits " + std::to_string(std::uint64_t(bits_of(e.x))));
    EXPECT_EQ(bits_of(s), bits_of(e.s));
    EXPECT_EQ(bits_of(c), bits_of(e.c));
    EXPECT_EQ(st, e.st);
}

TEST(SincosScalar, FloatEpAndHaEdges) {
    const std::vector<edge<float>> rows = {
        {std::ldexp(1.0f, -13), std::ldexp(1.0f, -13), 1.0f, 0},
        {-0.0f, -0.0f, 1.0f, 0},
        {INFINITY, f32(0x7FC00000), f32(0x7FC00000), 1},
        {-INFINITY, f32(0xFFC00000), f32(0xFFC00000), 1},
        {f32(0x7F800001), f32(0x7FC00001), f32(0x7FC00001), 0},
    };
    for (auto f : {&sc::sincos_s_ep_gen, &sc::sincos_s_ep_nofp64, &sc::sincos_s_ha_fp64only})
        for (const auto& e : rows) expect_edge<float>("float ep/ha", f, e);
}

TEST(SincosScalar, FloatLaEdges) {
    for (auto f : {&sc::sincos_s_la_gen, &sc::sincos_s_la_nofp64}) {
        expect_edge<float>("float la", f, {0.0f, 0.0f, 1.0f, 0});
        expect_edge<float>("float la", f, {-0.0f, -0.0f, 1.0f, 0});
        float s, c;
        const float inf = INFINITY, nan = f32(0x7FC00123);
        EXPECT_EQ(f(&inf, &s, &c), 1);
        EXPECT_TRUE(std::isnan(s) && std::isnan(c));
        EXPECT_EQ(f(&nan, &s, &c), 0);
        EXPECT_EQ(bits_of(s), 0x7FC00123u);
        EXPECT_EQ(bits_of(c), 0x7FC00123u);
    }
}

TEST(SincosScalar, DoubleEdges) {
    const double sin_eps = 9.999999969263428e-301;
    expect_edge<double>("d ep", &sc::sincos_d_ep_gen, {0.0, 0.0, 0.9999999999526005, 0});
    expect_edge<double>("d ep", &sc::sincos_d_ep_gen, {-0.0, -0.0, 0.9999999999526005, 0});
    double s, c;
    const double tiny = 1e-300;
    sc::sincos_d_ep_gen(&tiny, &s, &c);
    EXPECT_EQ(s, sin_eps);
    for (auto f : {&sc::sincos_d_la_gen, &sc::sincos_d_ha_gen}) {
        expect_edge<double>("d la/ha", f, {0.0, 0.0, 1.0, 0});
        expect_edge<double>("d la/ha", f, {-1e-300, -1e-300, 1.0, 0});
    }
    for (auto f : {&sc::sincos_d_ep_gen, &sc::sincos_d_la_gen, &sc::sincos_d_ha_gen}) {
        expect_edge<double>("d", f, {INFINITY, f64(0xFFF8000000000000ull), f64(0xFFF8000000000000ull), 1});
        expect_edge<double>("d", f, {-INFINITY, f64(0xFFF8000000000000ull), f64(0xFFF8000000000000ull), 1});
        expect_edge<double>("d", f, {f64(0x7FF0000000000001ull), f64(0x7FF8000000000001ull),
                                     f64(0x7FF8000000000001ull), 0});
    }
}

TEST(SincosScalar, HalfEdges) {
    for (auto f : {&sc::sincos_h_ep_gen, &sc::sincos_h_la_gen, &sc::sincos_h_ha_gen}) {
        sycl::half s, c;
        for (std::uint16_t b : {0x7C00, 0xFC00, 0x7E01}) {
            const sycl::half x = f16(b);
            EXPECT_EQ(f(&x, &s, &c), 0);
            EXPECT_TRUE(std::isnan(float(s)) && std::isnan(float(c)));
        }
        expect_edge<sycl::half>("half", f, {f16(0x8000), f16(0x8000), f16(0x3C00), 0});
        // sin(355) ~ -3.0144e-05: -506 * 2^-24 rounded to nearest.
        const sycl::half x = sycl::half(355.0f);
        f(&x, &s, &c);
        EXPECT_EQ(bits_of(s), 0x81FAu);
    }
}

TEST(SincosScalar, LaTablesHoldTheirDefiningRows) {
    namespace impl = sc::impl;
    const auto& r127 = impl::kSincosLaReduction[127];
    EXPECT_EQ(r127.w0, 0x00000051u);
    EXPECT_EQ(r127.w1, 0x7CC1B727u);
    EXPECT_EQ(r127.w2, 0x220A94FEu);
    EXPECT_EQ(impl::kSincosLaReduction[150].w0, 0x28BE60DBu);
    EXPECT_EQ(impl::kSincosLaReduction[255].w2, 0x21C820FFu);
    for (int e = 0; e <= 56; ++e) EXPECT_EQ(impl::kSincosLaReduction[e].w2, 0u) << e;
    const auto& j58 = impl::kSincosLaTable[58];
    EXPECT_EQ(j58.c_lo, 0x3CB2041Cu);
    EXPECT_EQ(j58.s_hi, 0x3F7D3AACu);
    EXPECT_EQ(j58.s_lo, 0xB0F75AE9u);
    EXPECT_EQ(j58.c_hi, 0x3E000000u);
    EXPECT_EQ(impl::kSincosLaTable[64].c_hi, 0u);
    EXPECT_EQ(impl::kSincosLaTable[255].s_lo, 0x3005C998u);
}

// ---- accuracy on samples ---------------------------------------------------

// Error in ulps of v against the exact sin or cos of x (MPFR, 256 bits).
template <typename T>
double ulp_error(double x, T v, bool sine) {
    mpfr_t a, r;
    mpfr_init2(a, 256);
    mpfr_init2(r, 256);
    mpfr_set_d(a, x, MPFR_RNDN);
    if (sine) mpfr_sin(r, a, MPFR_RNDN);
    else mpfr_cos(r, a, MPFR_RNDN);
    const double exact = mpfr_get_d(r, MPFR_RNDN);
    mpfr_sub_d(r, r, double(v), MPFR_RNDN);
    const double err = std::fabs(mpfr_get_d(r, MPFR_RNDN));
    mpfr_clear(a);
    mpfr_clear(r);
    constexpr int digits = std::numeric_limits<T>::digits;
    int e;
    std::frexp(exact, &e);
    const int min_e = std::numeric_limits<T>::min_exponent;
    const double ulp = std::ldexp(1.0, std::max(e, min_e) - digits);
    return err / ulp;
}

template <typename T>
double max_error(functor<T> f, double lo, double hi, int count, unsigned seed) {
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<double> u(lo, hi);
    double worst = 0;
    for (int i = 0; i < count; ++i) {
        const T x = T(u(gen));
        T s, c;
        f(&x, &s, &c);
        worst = std::max({worst, ulp_error<T>(double(x), s, true), ulp_error<T>(double(x), c, false)});
    }
    return worst;
}

TEST(SincosScalar, AccuracyOnSamples) {
    struct range {
        double lo, hi;
    };
    const range ranges[] = {{-4, 4}, {-1e4, 1e4}, {1e4, 2e6}, {-1e15, 1e15}, {1e30, 3e38}};
    for (const range& r : ranges) {
        SCOPED_TRACE(std::to_string(r.lo) + " .. " + std::to_string(r.hi));
        EXPECT_LE(max_error<float>(&sc::sincos_s_ha_fp64only, r.lo, r.hi, 4000, 1), 1.0);
        EXPECT_LE(max_error<float>(&sc::sincos_s_la_gen, r.lo, r.hi, 4000, 2), 4.0);
        EXPECT_LE(max_error<float>(&sc::sincos_s_ep_gen, r.lo, r.hi, 4000, 3), 4096.0);
        EXPECT_LE(max_error<double>(&sc::sincos_d_ha_gen, r.lo, r.hi, 4000, 4), 1.0);
        EXPECT_LE(max_error<double>(&sc::sincos_d_la_gen, r.lo, r.hi, 4000, 5), 4.0);
    }
    // The reductions meet: 10000 (direct) and the next float (table); 2^20
    // (Payne-Hanek) and the double below it.
    const float f10k[] = {10000.0f, std::nextafter(10000.0f, 2e4f)};
    for (float x : f10k) {
        float s, c;
        sc::sincos_s_la_gen(&x, &s, &c);
        EXPECT_LE(ulp_error<float>(x, s, true), 4.0) << x;
        EXPECT_LE(ulp_error<float>(x, c, false), 4.0) << x;
    }
    const double d20[] = {1048576.0, std::nextafter(1048576.0, 0.0), 1.7976931348623157e308};
    for (double x : d20)
        for (auto f : {&sc::sincos_d_la_gen, &sc::sincos_d_ha_gen}) {
            double s, c;
            f(&x, &s, &c);
            EXPECT_LE(ulp_error<double>(x, s, true), 4.0) << x;
            EXPECT_LE(ulp_error<double>(x, c, false), 4.0) << x;
        }
}

// ---- through the public overloads -------------------------------------------

template <typename T>
std::vector<T> edge_arguments() {
    if constexpr (std::is_same_v<T, sycl::half>)
        return {f16(0x0000), f16(0x8000), f16(0x3C00), f16(0x5D8C) /* 355 */, f16(0x7BFF), f16(0x7C00), f16(0xFC00),
                f16(0x7E00), f16(0x0001), f16(0xC248)};
    else
        return {T(0), T(-0.0), T(1e-30), T(0.5), T(-3.0), T(10000), T(1048576), T(1e30), T(-1e30),
                std::numeric_limits<T>::max(), T(INFINITY), T(-INFINITY), std::numeric_limits<T>::quiet_NaN(),
                std::numeric_limits<T>::denorm_min()};
}

template <typename T>
void expect_api_like_functor(sycl::queue q, functor<T> f, mode acc, const std::string& what) {
    SCOPED_TRACE(what);
    const std::vector<T> a = edge_arguments<T>();
    const std::size_t n = a.size();
    std::vector<T> ws(n), wc(n);
    for (std::size_t i = 0; i < n; ++i) f(&a[i], &ws[i], &wc[i]);
    // USM (host memory, staged on a GPU), in place for the sine.
    std::vector<T> y = a, z(n);
    vm::sincos(q, std::int64_t(n), y.data(), y.data(), z.data(), {}, acc).wait();
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_EQ(bits_of(y[i]), bits_of(ws[i])) << "sine " << i;
        EXPECT_EQ(bits_of(z[i]), bits_of(wc[i])) << "cosine " << i;
    }
    // Buffers and slices: every second element into reversed outputs.
    std::vector<T> ys(n, T(7)), zs(n, T(7));
    {
        sycl::buffer<T, 1> ab(a.data(), sycl::range<1>(n)), yb(ys.data(), sycl::range<1>(n)),
            zb(zs.data(), sycl::range<1>(n));
        const std::int64_t m = std::int64_t(n / 2);
        vm::sincos(q, ab, veld::crux::slice{0, m, 2}, yb, veld::crux::slice{m - 1, m, -1}, zb,
                   veld::crux::slice{1, m, 2}, acc);
    }
    for (std::size_t k = 0; k < n / 2; ++k) {
        EXPECT_EQ(bits_of(ys[n / 2 - 1 - k]), bits_of(ws[2 * k])) << "sliced sine " << k;
        EXPECT_EQ(bits_of(zs[1 + 2 * k]), bits_of(wc[2 * k])) << "sliced cosine " << k;
    }
}

TEST(SincosApi, EdgeTableOnEveryPath) {
    sycl::queue cpu = vm_test::cpu_queue();
    sycl::queue gpu = vm_test::gpu_queue(0x8086, 0xE211);
    sycl::queue no_fp64 = vm_test::no_fp64_queue();
    expect_api_like_functor<float>(cpu, &sc::sincos_s_la_gen, mode::la, "float la, CPU queue");
    expect_api_like_functor<float>(cpu, &sc::sincos_s_ha_fp64only, mode::ha, "float ha, CPU queue");
    expect_api_like_functor<double>(cpu, &sc::sincos_d_ep_gen, mode::ep, "double ep, CPU queue");
    expect_api_like_functor<float>(gpu, &sc::sincos_s_ep_gen, mode::ep, "float ep, GPU");
    expect_api_like_functor<float>(gpu, &sc::sincos_s_ha_fp64only, mode::ha, "float ha, GPU");
    expect_api_like_functor<double>(gpu, &sc::sincos_d_ha_gen, mode::ha, "double ha, GPU");
    expect_api_like_functor<double>(no_fp64, &sc::sincos_d_la_gen, mode::la, "double la, host fallback");
    expect_api_like_functor<sycl::half>(gpu, &sc::sincos_h_la_gen, mode::la, "half, GPU");
}

TEST(SincosApi, HalfOnACpuQueueNeedsCyclicSlices) {
    sycl::queue cpu = vm_test::cpu_queue();
    std::vector<sycl::half> a(4, sycl::half(1.0f)), y(4), z(4);
    vm::clear_status(cpu);
    vm::sincos(cpu, 4, a.data(), y.data(), z.data()).wait();
    EXPECT_EQ(vm::get_status(cpu), status::not_computed);
    vm::clear_status(cpu);
    const veld::crux::slice s{0, 4, 1};
    vm::sincos(cpu, a.data(), veld::crux::slice{0, 2, 1}, y.data(), s, z.data(), s, {}, mode::slice_cyclic).wait();
    EXPECT_EQ(vm::get_status(cpu), status(0));
    sycl::half ws, wc;
    sc::sincos_h_ha_gen(&a[0], &ws, &wc);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bits_of(y[i]), bits_of(ws));
        EXPECT_EQ(bits_of(z[i]), bits_of(wc));
    }
}

TEST(SincosApi, FixupRepairsBothOutputsOnTheHostAndOnAGpu) {
    for (sycl::queue q : {vm_test::cpu_queue(), vm_test::gpu_queue(0x8086, 0xE211)}) {
        std::vector<float> a = {1.0f, -INFINITY, INFINITY}, y(3), z(3);
        std::vector<status> st(3, status(0));
        vm::sincos(q, 3, a.data(), y.data(), z.data(), {}, mode::ha,
                   vm::detail::error_handler<float>(st.data(), 3, status::out_of_domain, 0.6f, true))
            .wait();
        EXPECT_EQ(st[1], status::out_of_domain);
        EXPECT_EQ(st[2], status::out_of_domain);
        EXPECT_EQ(y[1], -0.6f);
        EXPECT_EQ(y[2], 0.6f);
        EXPECT_EQ(z[1], 0.8f);
        EXPECT_EQ(z[2], 0.8f);
        EXPECT_EQ(st[0], status(0));
    }
}

TEST(SincosApi, OneHostArrayForBothOutputsKeepsBothSlicesOnAGpu) {
    sycl::queue q = vm_test::gpu_queue(0x8086, 0xE211);
    std::vector<double> a = {0.25, 0.5, 0.75, 1.0};
    std::vector<double> out(8, 9.0);
    // Sines into the even positions, cosines into the odd ones of one array.
    vm::sincos(q, a.data(), veld::crux::slice{0, 4, 1}, out.data(), veld::crux::slice{0, 4, 2}, out.data(),
               veld::crux::slice{1, 4, 2}, {}, mode::ha)
        .wait();
    for (int i = 0; i < 4; ++i) {
        double s, c;
        sc::sincos_d_ha_gen(&a[i], &s, &c);
        EXPECT_EQ(out[2 * i], s) << i;
        EXPECT_EQ(out[2 * i + 1], c) << i;
    }
    // The same positions: the first output's values stay.
    std::vector<double> same(4, 9.0);
    vm::sincos(q, 4, a.data(), same.data(), same.data(), {}, mode::ha).wait();
    for (int i = 0; i < 4; ++i) {
        double s, c;
        sc::sincos_d_ha_gen(&a[i], &s, &c);
        EXPECT_EQ(same[i], s) << i;
    }
}

} // namespace
