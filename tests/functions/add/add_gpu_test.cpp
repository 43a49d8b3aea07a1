// add's edge values, bit for bit, through the exported host functors, a CPU
// queue (host classic path; half through its kernels) and emulated GPUs
// (fast path and status-handling path); and the two-input GPU launchers over
// add: kind check, unrolled kernels, cyclic slices, statuses and fix-ups,
// staging, buffers, empty calls and rejected arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <veld/crux/vm.hpp>

#include "functions/add/add.hpp"
#include "functions/add/scalar/add_scalar.hpp"
#include "gpu/entry.hpp"
#include "common/emulated_devices.hpp"
#include "common/vm_names.hpp"

namespace {

using namespace vm_test::names;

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

// The largest finite value of T's parts, as a double.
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

// Bits of a value; every NaN counts as one pattern (host and device may give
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

// One row: a + b = y, status at la and ha (ep never reports).
struct row {
    const char* what;
    double ar, ai, br, bi, yr, yi;
    int status;
};

// Real rows for float and double, with L the type's largest value.
std::vector<row> real_rows(double L) {
    return {
        {"largest + largest", L, 0, L, 0, kInf, 0, 0},
        {"inf + -inf", kInf, 0, -kInf, 0, kNaN, 0, 0},
        {"-0 + -0", -0.0, 0, -0.0, 0, -0.0, 0, 0},
        {"+0 + -0", 0.0, 0, -0.0, 0, 0.0, 0, 0},
        {"nan + 1", kNaN, 0, 1, 0, kNaN, 0, 0},
        {"1.5 + -0.25", 1.5, 0, -0.25, 0, 1.25, 0, 0},
    };
}

std::vector<row> half_rows() {
    const double sub = std::ldexp(1.0, -24); // the smallest half subnormal
    return {
        {"65504 + 16", 65504, 0, 16, 0, kInf, 0, 0},
        {"65504 + 15", 65504, 0, 15, 0, 65504, 0, 0},
        {"-0 + -0", -0.0, 0, -0.0, 0, -0.0, 0, 0},
        {"+0 + -0", 0.0, 0, -0.0, 0, 0.0, 0, 0},
        {"subnormal sum", 3 * sub, 0, 5 * sub, 0, 8 * sub, 0, 0},
        {"tie to even", 1.0, 0, std::ldexp(1.0, -11), 0, 1.0, 0, 0},
        {"inf + -inf", kInf, 0, -kInf, 0, kNaN, 0, 0},
    };
}

std::vector<row> complex_rows(double L) {
    return {
        {"finite parts overflow", L, 0, L, 0, kInf, 0, 0x4},
        {"infinite input part", kInf, 0, 1, 0, kInf, 0, 0},
        {"infinity in b", 1, 0, 1, kInf, 2, kInf, 0},
        {"nan does not block", kNaN, L, 0, L, kNaN, kInf, 0x4},
        {"nan part is no overflow", kNaN, 1, 1, 1, kNaN, 2, 0},
        {"inf - inf", kInf, 0, -kInf, 0, kNaN, 0, 0},
        {"negative overflow", -L, 1, 0, 1, -L, 2, 0},
        {"imaginary overflow", 1, -L, 2, -L, 3, -kInf, 0x4},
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
        return {{"ep", scalar::add_h_ep_gen_fp32cast}, {"la", scalar::add_h_la_gen_fp32cast},
                {"ha", scalar::add_h_ha_gen_fp32cast}};
    else if constexpr (std::is_same_v<T, float>)
        return {{"ep", scalar::add_s_ep_gen}, {"la", scalar::add_s_la_gen}, {"ha", scalar::add_s_ha_gen}};
    else if constexpr (std::is_same_v<T, double>)
        return {{"ep", scalar::add_d_ep_gen}, {"la", scalar::add_d_la_gen}, {"ha", scalar::add_d_ha_gen}};
    else if constexpr (std::is_same_v<T, cf>)
        return {{"ep", scalar::add_c_ep_gen}, {"la", scalar::add_c_la_gen}, {"ha", scalar::add_c_ha_gen}};
    else
        return {{"ep", scalar::add_z_ep_gen}, {"la", scalar::add_z_la_gen}, {"ha", scalar::add_z_ha_gen}};
}

mode accuracy_mode(const std::string& acc) {
    return acc == "ep" ? mode::ep : acc == "la" ? mode::la : mode::ha;
}

template <typename T>
struct AddEdges : ::testing::Test {};
using AddTypes = ::testing::Types<sycl::half, float, double, cf, cd>;
TYPED_TEST_SUITE(AddEdges, AddTypes);

TYPED_TEST(AddEdges, HostFunctors) {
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
TYPED_TEST(AddEdges, CpuQueueAndEmulatedGpus) {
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
                    vm::add(q, std::int64_t(n), a.data(), b.data(), y, {}, accuracy_mode(acc),
                            detail::error_handler<T>(st, std::int64_t(n)))
                        .wait();
                else
                    vm::add(q, std::int64_t(n), a.data(), b.data(), y, {}, accuracy_mode(acc)).wait();
                int all = 0;
                for (std::size_t i = 0; i < n; ++i) {
                    SCOPED_TRACE(std::string(rows[i].what) + (handler ? " (handler)" : " (no handler)"));
                    EXPECT_EQ(bits(y[i]), bits(expected[i]));
                    const int want = std::string(acc) == "ep" ? 0 : rows[i].status;
                    EXPECT_EQ(st[i], handler && want != 0 ? status(want) : status(0x100));
                    all |= want;
                }
                // Without the global status report only the host path's
                // active handler reaches the queue's status word.
                const bool host_path = q.get_device().is_cpu() && !std::is_same_v<T, sycl::half>;
                EXPECT_EQ(vm::get_status(q), host_path && handler ? status(all) : status::success);
                sycl::free(y, q);
                sycl::free(st, q);
            }
        }
    }
}

// ---- the two-input launchers over add -------------------------------------------------

using rec_usm = detail::input::usm::linear::v21<float, float>;

template <typename R>
void fill(R& rec, sycl::queue& q, std::int64_t n, const float* a, const float* b, float* y,
          mode m = mode::not_defined, std::vector<sycl::event> deps = {}) {
    rec.set_common("add", q, n, deps, m);
    rec.in_ptrs.push_back(a);
    rec.in_ptrs.push_back(b);
    rec.out_ptrs.push_back(y);
}

template <typename T>
struct device_array {
    mutable sycl::queue q;
    T* p;
    std::size_t n;
    device_array(sycl::queue q_, const std::vector<T>& v) : q(q_), p(sycl::malloc_device<T>(v.size() + 1, q_)), n(v.size()) {
        q.memcpy(p, v.data(), n * sizeof(T)).wait();
    }
    ~device_array() { sycl::free(p, q); }
    std::vector<T> read() const {
        std::vector<T> v(n);
        q.memcpy(v.data(), p, n * sizeof(T)).wait();
        return v;
    }
};

TEST(AddLaunchers, RecordsOfAnotherKindOrTypeAreRefused) {
    sycl::queue q = vm_test::pyxis_queue();
    detail::input::usm::linear::v11<float, float> one_input;
    one_input.set_common("add", q, 1, {}, mode::not_defined);
    detail::input::usm::linear::v21<sycl::half, sycl::half> half_record;
    half_record.set_common("add", q, 1, {}, mode::not_defined);
    for (const detail::input::vxx* rec : {static_cast<const detail::input::vxx*>(&one_input),
                                          static_cast<const detail::input::vxx*>(&half_record)}) {
        try {
            zanth::add_s_ha_gen(*rec, detail::TuningInfo{4});
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "vm::detail::gpu::zanth::v21 function was called with incorrect argument types");
        }
    }
}

// Unrolled kernels see private copies of both inputs: a functor that tells
// a pointer into the caller's arrays from a private copy.
struct where_functor {
    static inline const float* lo = nullptr;
    static inline const float* hi = nullptr;
    static int apply(const float* a, const float* b, float* y) {
        const bool in_a = a >= lo && a < hi, in_b = b >= lo && b < hi;
        *y = (in_a && in_b) ? 1.0f : (!in_a && !in_b) ? 2.0f : 3.0f;
        return 0;
    }
};

TEST(AddLaunchers, FastPathUnrollsByLevelCountAndType) {
    struct cs {
        sycl::queue q;
        std::int64_t n;
        float expected; // 1: plain kernel, 2: unrolled
    };
    for (const cs& c : {cs{vm_test::pyxis_queue(), 8, 2.0f}, cs{vm_test::pyxis_queue(), 7, 1.0f},
                        cs{vm_test::hydra_queue(), 6, 2.0f}, cs{vm_test::other_vendor_queue(), 8, 1.0f}}) {
        sycl::queue q = c.q;
        float* ab = sycl::malloc_shared<float>(16, q);
        float* y = sycl::malloc_shared<float>(8, q);
        where_functor::lo = ab;
        where_functor::hi = ab + 16;
        rec_usm rec;
        fill(rec, q, c.n, ab, ab + 8, y);
        const detail::TuningInfo level{q.get_device().get_info<sycl::info::device::vendor_id>() == 0x8086 ? 4 : 1};
        zanth::v21<float, float>(rec, level, where_functor{}).wait();
        EXPECT_EQ(y[0], c.expected) << c.n;
        sycl::free(ab, q);
        sycl::free(y, q);
    }
}

TEST(AddLaunchers, CyclicSlicesStatusesAndCopySignFromTheFirstInput) {
    // a has 2 elements, b 3, y 8: a0b0 a0b1 a0b2 a1b0 a1b1 a1b2 a0b0 a0b1.
    sycl::queue q = vm_test::pyxis_queue();
    const float L = std::numeric_limits<float>::max();
    device_array<cf> a(q, {cf(L, 0), cf(-0.0f, -1)}), b(q, {cf(L, 0), cf(1, 2), cf(-L, 0)});
    device_array<cf> y(q, std::vector<cf>(8, cf(9, 9)));
    device_array<status> st(q, std::vector<status>(8, status(0x100)));
    detail::input::usm::strided::v21<cf, cf> rec;
    rec.set_common("add", q, std::vector<sycl::event>{}, mode(0x4000 | 0x100));
    rec.in_ptrs = {a.p, b.p};
    rec.out_ptrs = {y.p};
    rec.in_slices = {slice{0, 2, 1}, slice{0, 3, 1}};
    rec.out_slices = {slice{0, 8, 1}};
    rec.set_eh(detail::error_handler<cf>(st.p, 8, status(0x4), cf(5, 6), true));
    vm::clear_status(q);
    zanth::add_c_la_gen(rec, detail::TuningInfo{4}).wait();
    const std::vector<cf> out = y.read();
    const std::vector<status> s = st.read();
    // Element 0 and 6 overflow: fix-up with the signs of a0 = (L, +0).
    for (int i : {0, 6}) {
        EXPECT_EQ(bits(out[i]), bits(cf(5, 6))) << i;
        EXPECT_EQ(s[i], status(0x4)) << i;
    }
    EXPECT_EQ(bits(out[1]), bits(cf(L, 2)));
    EXPECT_EQ(bits(out[2]), bits(cf(0, 0)));
    EXPECT_EQ(bits(out[3]), bits(cf(L, -1)));
    EXPECT_EQ(bits(out[4]), bits(cf(1, 1)));
    EXPECT_EQ(bits(out[5]), bits(cf(-L, -1)));
    EXPECT_EQ(bits(out[7]), bits(cf(L, 2)));
    for (int i : {1, 2, 3, 4, 5, 7}) EXPECT_EQ(s[i], status(0x100)) << i;
    EXPECT_EQ(vm::get_status(q), status(0x4));
}

TEST(AddLaunchers, InPlaceFixupTakesTheSignOfTheArgumentAsReceived) {
    // y is a: the overflowing sum overwrites a[i], the fix-up still takes
    // the sign of a[i] as the functor received it.
    const float L = std::numeric_limits<float>::max();
    for (sycl::queue q : {vm_test::pyxis_queue(), vm_test::cpu_queue()}) {
        // Sums (-inf, -2) and (inf, 2): the signs of the results differ from
        // those of the arguments in the imaginary parts.
        std::vector<cf> a = {cf(-L, 1), cf(L, -1)}, b = {cf(-L, -3), cf(L, 3)};
        status st[2] = {};
        vm::add(q, 2, a.data(), b.data(), a.data(), {}, mode::ha,
                detail::error_handler<cf>(st, 2, status(0x4), cf(1, 2), true))
            .wait();
        EXPECT_EQ(bits(a[0]), bits(cf(-1, 2)));
        EXPECT_EQ(bits(a[1]), bits(cf(1, -2)));
        EXPECT_EQ(st[0], status(0x4));
        EXPECT_EQ(st[1], status(0x4));
    }
}

TEST(AddLaunchers, HostMemoryIsStagedAfterTheDependencies) {
    // A kernel that fills a and b (host memory) must finish before the call
    // stages them.
    sycl::queue q = vm_test::pyxis_queue();
    std::vector<double> a(64, 0.0), b(64, 0.0), y(64, -1.0);
    double* pa = a.data();
    double* pb = b.data();
    sycl::event fill_inputs = q.parallel_for(sycl::range<1>(64), [=](sycl::id<1> i) {
        pa[i[0]] = double(i[0]);
        pb[i[0]] = 0.5;
    });
    vm::add(q, 64, a.data(), b.data(), y.data(), {fill_inputs}).wait();
    for (int i = 0; i < 64; ++i) EXPECT_EQ(y[i], i + 0.5) << i;
}

TEST(AddLaunchers, ComplexStagingAlignsLargeCopiesAndWritesBackWholeOutputs) {
    // Copies above 4096 bytes are page-aligned: 512 complex floats (4096
    // bytes) are not, 513 are; for complex doubles the step is 256 / 257.
    sycl::queue q = vm_test::pyxis_queue();
    std::vector<cf> cfs(513, cf(1, 2));
    std::vector<cd> cds(257, cd(3, 4));
    for (std::size_t n : {std::size_t{512}, std::size_t{513}}) {
        detail::UsmWrapperToGpu<cf> w;
        const cf* p = w.assign_impl(&q, n, cfs.data(), false);
        EXPECT_EQ(sycl::get_pointer_type(p, q.get_context()), sycl::usm::alloc::device);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % (n == 513 ? 4096 : 8), 0u);
        EXPECT_EQ(bits(p[n - 1]), bits(cf(1, 2)));
    }
    {
        detail::UsmWrapperToGpu<cd> w;
        const cd* p = w.assign_impl(&q, 257, cds.data(), false);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 4096, 0u);
        EXPECT_EQ(bits(p[256]), bits(cd(3, 4)));
    }
    // A staged host output whose slice writes every second element: the
    // elements between come back as they were.
    std::vector<cd> a(4, cd(1, 1)), b(4, cd(2, -1)), y(8, cd(-7, -7));
    vm::add(q, a.data(), slice{0, 4, 1}, b.data(), slice{0, 4, 1}, y.data(), slice{1, 4, 2}).wait();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(bits(y[i]), bits(i % 2 ? cd(3, 0) : cd(-7, -7))) << i;
}

TEST(AddLaunchers, BufferCallsSlicedOrNot) {
    sycl::queue q = vm_test::pyxis_queue();
    std::vector<double> av = {1, 2, 3, 4, 5, 6}, bv = {10, 20, 30, 40, 50, 60}, yv(6, -1.0);
    {
        sycl::buffer<double, 1> a(av.data(), 6), b(bv.data(), 6), y(yv.data(), 6);
        vm::add(q, a, slice{5, 3, -2}, b, slice{0, 3, 2}, y, slice{1, 3, 2});
    }
    EXPECT_EQ(yv, (std::vector<double>{-1, 16, -1, 34, -1, 52}));
    {
        sycl::buffer<double, 1> a(av.data(), 6), b(bv.data(), 6), y(yv.data(), 6);
        vm::add(q, 6, a, b, y);
    }
    EXPECT_EQ(yv, (std::vector<double>{11, 22, 33, 44, 55, 66}));
}

TEST(AddLaunchers, NothingToComputeStagesAndSubmitsNothing) {
    // Count 0, or a quiet sliced call without work items: no kernel runs,
    // no copy is made of host memory, and the call waits for its
    // dependencies.
    sycl::queue q = vm_test::pyxis_queue();
    float a[2] = {1, 2}, b[2] = {3, 4}, y[2] = {-1, -1};
    std::vector<int> done(4096, 0);
    int* pd = done.data();
    sycl::event dep = q.parallel_for(sycl::range<1>(4096), [=](sycl::id<1> i) { pd[i[0]] = 1; });
    rec_usm rec;
    fill(rec, q, 0, a, b, y, mode::not_defined, {dep});
    sycl::event e = zanth::add_s_la_gen(rec, detail::TuningInfo{4});
    EXPECT_EQ(done, std::vector<int>(4096, 1));
    e.wait();
    detail::input::usm::strided::v21<float, float> empty;
    empty.set_common("add", q, std::vector<sycl::event>{}, mode(0x1000 | 0x20000));
    empty.in_ptrs = {a, b};
    empty.out_ptrs = {y};
    empty.in_slices = {slice{0, 2, 1}, slice{0, 1, 1}};
    empty.out_slices = {slice{0, 2, 1}};
    zanth::add_s_la_gen(empty, detail::TuningInfo{4}).wait();
    EXPECT_EQ(y[0], -1.0f);
    EXPECT_EQ(y[1], -1.0f);
}

TEST(AddLaunchers, BadArgumentsAreRejectedBeforeAnythingRuns) {
    sycl::queue q = vm_test::pyxis_queue();
    float* a = sycl::malloc_shared<float>(4, q);
    float* y = sycl::malloc_shared<float>(4, q);
    for (int i = 0; i < 4; ++i) y[i] = -1.0f;
    status st[4] = {};
    sycl::buffer<status, 1> st_buf(sycl::range<1>(4));
    struct bad {
        const char* what;
        const char* message;
        std::function<void(rec_usm&)> spoil;
    };
    const bad cases[] = {
        {"one input", "Novax::vm::detail::input::add: usm: index of input is too large",
         [](rec_usm& r) { r.in_ptrs.pop_back(); }},
        {"no output", "Novax::vm::detail::input::add: usm: index of output is too large",
         [](rec_usm& r) { r.out_ptrs.clear(); }},
        {"null input", "veld::crux::vm::add: invalid argument: null pointer in arguments",
         [](rec_usm& r) { r.in_ptrs[1] = nullptr; }},
        {"null output", "veld::crux::vm::add: invalid argument: null pointer in arguments",
         [](rec_usm& r) { r.out_ptrs[0] = nullptr; }},
        {"status buffer for USM data",
         "veld::crux::vm::add: invalid argument: status destination is not of the memory kind of the arguments",
         [&](rec_usm& r) { r.set_eh(detail::error_handler<float>(st_buf)); }},
        {"status array shorter than the output", "veld::crux::vm::add: invalid argument: insufficient length of arguments",
         [&](rec_usm& r) { r.set_eh(detail::error_handler<float>(st, 3)); }},
    };
    for (const bad& c : cases) {
        SCOPED_TRACE(c.what);
        rec_usm rec;
        fill(rec, q, 4, a, a, y);
        c.spoil(rec);
        try {
            zanth::add_s_ep_gen(rec, detail::TuningInfo{4});
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(y[3], -1.0f);
    }
    sycl::free(a, q);
    sycl::free(y, q);
}

TEST(AddLaunchers, DispatchTableHoldsTheKernelRows) {
    const auto& table = detail::add_dispatch_table();
    EXPECT_EQ(table.size(), 27u);
    for (std::uint64_t key : {0x100001121ull, 0x100001122ull, 0x100001124ull, 0x400000121ull, 0x400000122ull,
                              0x400000124ull, 0x800000121ull, 0x800000122ull, 0x800000124ull, 0x1000000121ull,
                              0x1000000122ull, 0x1000000124ull, 0x1800000121ull, 0x1800000122ull, 0x1800000124ull})
        EXPECT_EQ(table.count(detail::enums::dispatch_flags(key)), 1u) << std::hex << key;
}

} // namespace
