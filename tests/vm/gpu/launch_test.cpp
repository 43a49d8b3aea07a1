// The GPU launch layer of the one-input, one-output kind, driven through
// test functors: the choice of launcher and kernel, status recording and
// fix-ups, the global status report, staging and the work-item limit.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include <sycl/sycl.hpp>

#include <veld/crux/exception.hpp>
#include <veld/crux/vm/enums.hpp>
#include <veld/crux/vm/mode_status.hpp>

#include "gpu/entry.hpp"
#include "common/gpu_test_util.hpp"

namespace {

namespace vm = veld::crux::vm;
namespace detail = vm::detail;
namespace zanth = detail::gpu::zanth;
using mode = vm::enums::mode;
using status = vm::enums::status;
using gpu_test::device_array;

constexpr mode kGlobalReport = mode(0x100);

// y = -x; status 0x4 for x < 0, 0x8 for x > 100 (-0.0 counts as negative).
struct flag_functor {
    static int apply(const float* a, float* y) {
        const float x = *a;
        *y = -x;
        return std::signbit(x) ? 0x4 : (x > 100.0f ? 0x8 : 0);
    }
};

// Writes 1 when handed a pointer into the caller's input array (plain
// kernel), 2 when handed a copy in the work item's private storage
// (unrolled kernel).
struct probe_functor {
    static inline const float* lo = nullptr;
    static inline const float* hi = nullptr;
    static int apply(const float* a, float* y) {
        *y = (a >= lo && a < hi) ? 1.0f : 2.0f;
        return 0x4;
    }
};

template <typename R>
void fill_usm_linear(R& rec, sycl::queue& q, std::int64_t n, const float* a, float* y, mode m = mode::not_defined,
                     std::vector<sycl::event> deps = {}) {
    rec.set_common("flag", q, n, deps, m);
    rec.in_ptrs.push_back(a);
    rec.out_ptrs.push_back(y);
}

// ---- choice of the fast kernel ------------------------------------------------

TEST(FastUnroll, ChosenByLevelCountAndType) {
    struct row { int level; std::uint64_t n; int half_float, dbl, cplx; };
    const row rows[] = {
        {4, 8, 4, 2, 1}, {4, 6, 2, 2, 1}, {4, 7, 1, 1, 1}, {2, 8, 2, 2, 1},
        {1, 8, 1, 1, 1}, {4, 0, 4, 2, 1}, {2, 0, 2, 2, 1}, {4, 4294967296ull, 4, 2, 1},
    };
    for (const row& r : rows) {
        EXPECT_EQ((zanth::fast_unroll<float, float>(r.level, r.n)), r.half_float) << r.level << " " << r.n;
        EXPECT_EQ((zanth::fast_unroll<sycl::half, sycl::half>(r.level, r.n)), r.half_float);
        EXPECT_EQ((zanth::fast_unroll<double, double>(r.level, r.n)), r.dbl);
        EXPECT_EQ((zanth::fast_unroll<std::complex<float>, float>(r.level, r.n)), r.cplx);
    }
}

TEST(FastLauncher, UnrolledKernelsCallTheFunctorOnPrivateCopies) {
    sycl::queue q = gpu_test::pyxis_queue();
    struct row { int level; std::int64_t n; float expected; };
    for (const row& r : {row{4, 8, 2.0f}, row{4, 6, 2.0f}, row{4, 7, 1.0f}, row{1, 8, 1.0f}}) {
        device_array<float> a(q, r.n, 3.0f), y(q, r.n, 0.0f);
        probe_functor::lo = a.p;
        probe_functor::hi = a.p + r.n;
        detail::input::usm::linear::v11<float, float> rec;
        fill_usm_linear(rec, q, r.n, a.p, y.p);
        vm::clear_status(q);
        zanth::v11<float, float>(rec, detail::TuningInfo{r.level}, probe_functor{}).wait();
        for (float v : y.read()) ASSERT_EQ(v, r.expected) << "level " << r.level << " n " << r.n;
        // The fast path drops the statuses.
        EXPECT_EQ(vm::get_status(q), status::success);
    }
}

TEST(GenericEntry, RejectsRecordsOfOtherTypes) {
    sycl::queue q = gpu_test::pyxis_queue();
    detail::input::usm::linear::v11<double, double> rec;
    rec.set_common("flag", q, 0, {}, mode::not_defined);
    try {
        zanth::v11<float, float>(rec, detail::TuningInfo{1}, flag_functor{});
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "vm::detail::gpu::zanth::v11 function was called with incorrect argument types");
    }
}

// ---- statuses and fix-ups on the strided paths -----------------------------------

struct StridedStatus : ::testing::Test {
    sycl::queue q = gpu_test::pyxis_queue();
    // Arguments: negative (0x4), in range (0), large (0x8), -0.0 (0x4).
    std::vector<float> args{-2.0f, 3.0f, 200.0f, -0.0f};
    void SetUp() override { vm::clear_status(q); }
};

TEST_F(StridedStatus, PerElementArrayFixupAndMask) {
    device_array<float> a(q, args), y(q, 4, 9.0f);
    device_array<status> st(q, 4, status(0x100));
    detail::input::usm::linear::v11<float, float> rec;
    fill_usm_linear(rec, q, 4, a.p, y.p);
    rec.set_eh(detail::error_handler<float>(st.p, 4, status(0x4), 7.0f, false));
    zanth::v11<float, float>(rec, detail::TuningInfo{4}, flag_functor{}).wait();
    const std::vector<float> out = y.read();
    EXPECT_EQ(out[0], 7.0f);
    EXPECT_EQ(out[1], -3.0f);
    EXPECT_EQ(out[2], -200.0f); // 0x8 is outside the mask
    EXPECT_EQ(out[3], 7.0f);
    const std::vector<status> s = st.read();
    EXPECT_EQ(s[0], status(0x4));
    EXPECT_EQ(s[1], status(0x100)); // no status: untouched
    EXPECT_EQ(s[2], status(0x8));
    EXPECT_EQ(s[3], status(0x4));
    EXPECT_EQ(vm::get_status(q), status::success); // no global report asked
}

TEST_F(StridedStatus, OneElementArrayAccumulatesAndCopySignUsesTheArgument) {
    // In place: the sign comes from the argument as the functor saw it, not
    // from the result it wrote over it.
    device_array<float> a(q, args);
    device_array<status> st(q, 1, status(0x100));
    detail::input::usm::linear::v11<float, float> rec;
    fill_usm_linear(rec, q, 4, a.p, a.p);
    rec.set_eh(detail::error_handler<float>(st.p, 1, status(0xC), 5.0f, true));
    zanth::v11<float, float>(rec, detail::TuningInfo{1}, flag_functor{}).wait();
    const std::vector<float> out = a.read();
    EXPECT_EQ(out[0], -5.0f);
    EXPECT_EQ(out[1], -3.0f);
    EXPECT_EQ(out[2], 5.0f);
    EXPECT_EQ(gpu_test::bits_of(out[3]), gpu_test::bits_of(-5.0f));
    EXPECT_EQ(st.read()[0], status(0x10C));
}

TEST_F(StridedStatus, SlicesWriteStatusesAtOutputPositions) {
    // Output slice {1, 3, 2}: positions 1, 3, 5; input read backwards.
    device_array<float> a(q, args), y(q, 6, 9.0f);
    device_array<status> st(q, 6, status::success);
    detail::input::usm::strided::v11<float, float> rec;
    rec.set_common("flag", q, {}, mode::not_defined);
    rec.in_ptrs.push_back(a.p);
    rec.in_slices.push_back(veld::crux::slice{2, 3, -1}); // 200, 3, -2
    rec.out_ptrs.push_back(y.p);
    rec.out_slices.push_back(veld::crux::slice{1, 3, 2});
    rec.set_eh(detail::error_handler<float>(st.p, 6, status::success, 0.0f, false));
    zanth::v11<float, float>(rec, detail::TuningInfo{4}, flag_functor{}).wait();
    EXPECT_EQ(y.read(), (std::vector<float>{9, -200, 9, -3, 9, 2}));
    EXPECT_EQ(st.read(), (std::vector<status>{status(0), status(0x8), status(0), status(0), status(0), status(0x4)}));
}

TEST_F(StridedStatus, GlobalReportWithDisabledHandlerTouchesNeitherArrayNorResults) {
    device_array<float> a(q, args), y(q, 4, 9.0f);
    device_array<status> st(q, 4, status::success);
    detail::error_handler<float> off(st.p, 4, status(0xC), 1.0f, false);
    off.enabled = false;
    detail::input::usm::linear::v11<float, float> rec;
    fill_usm_linear(rec, q, 4, a.p, y.p, kGlobalReport);
    rec.set_eh(off);
    vm::set_status(q, status(0x1));
    zanth::v11<float, float>(rec, detail::TuningInfo{4}, flag_functor{}).wait();
    EXPECT_EQ(y.read(), (std::vector<float>{2.0f, -3.0f, -200.0f, 0.0f}));
    EXPECT_EQ(st.read(), std::vector<status>(4, status::success));
    EXPECT_EQ(vm::get_status(q), status(0x1 | 0x4 | 0x8));
}

TEST_F(StridedStatus, NullStatusArrayIsNoArray) {
    device_array<float> a(q, args), y(q, 4, 9.0f);
    detail::input::usm::linear::v11<float, float> rec;
    fill_usm_linear(rec, q, 4, a.p, y.p);
    rec.set_eh(detail::error_handler<float>(nullptr, 4, status(0x8), 1.5f, false));
    zanth::v11<float, float>(rec, detail::TuningInfo{4}, flag_functor{}).wait();
    EXPECT_EQ(y.read(), (std::vector<float>{2.0f, -3.0f, 1.5f, 0.0f}));
}

TEST_F(StridedStatus, BufferPathWithStatusBuffersOfLengthNAndOne) {
    for (std::size_t len : {std::size_t{4}, std::size_t{1}}) {
        sycl::buffer<float, 1> a(args.data(), sycl::range<1>(4));
        sycl::buffer<float, 1> y{sycl::range<1>(4)};
        std::vector<status> init(len, status(0x100));
        sycl::buffer<status, 1> st(init.data(), sycl::range<1>(len));
        detail::input::buffer::linear::v11<float, float> rec;
        rec.set_common("flag", q, 4, kGlobalReport);
        rec.set_in(a);
        rec.set_out(y);
        rec.set_eh(detail::error_handler<float>(st, status(0x4), -1.0f, true));
        vm::clear_status(q);
        zanth::v11<float, float>(rec, detail::TuningInfo{4}, flag_functor{}).wait();
        sycl::host_accessor yo(y);
        EXPECT_EQ(yo[0], -1.0f);
        EXPECT_EQ(yo[1], -3.0f);
        EXPECT_EQ(yo[2], -200.0f);
        EXPECT_EQ(gpu_test::bits_of(yo[3]), gpu_test::bits_of(-1.0f));
        sycl::host_accessor so(st);
        if (len == 4)
            EXPECT_EQ((std::vector<status>(so.begin(), so.end())),
                      (std::vector<status>{status(0x4), status(0x100), status(0x8), status(0x4)}));
        else
            EXPECT_EQ(so[0], status(0x10C));
        EXPECT_EQ(vm::get_status(q), status(0xC));
    }
}

TEST_F(StridedStatus, BufferRecordWithoutBuffersIsALogicError) {
    detail::input::buffer::linear::v11<float, float> rec;
    rec.set_common("flag", q, 0, mode::not_defined);
    try {
        zanth::v11<float, float>(rec, detail::TuningInfo{1}, flag_functor{});
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Novax::vm::detail::input::flag: buffer: index of input is too large");
    }
}

TEST(FixupCompanion, SecondOutputValue) {
    detail::error_handler<float> f(status(0), 0.6f);
    EXPECT_EQ(zanth::make_scalar_error_handler(f, 0).fixup2, 0.8f);
    EXPECT_EQ(zanth::companion_fixup(0.0f), 1.0f);
    EXPECT_EQ(gpu_test::bits_of(zanth::companion_fixup(1.0f)), 0u);
    EXPECT_TRUE(std::isnan(zanth::companion_fixup(2.0f)));
    EXPECT_TRUE(std::isnan(zanth::companion_fixup(std::numeric_limits<double>::infinity())));
    EXPECT_EQ(zanth::companion_fixup(0.6), std::sqrt(1.0 - 0.6 * 0.6));
    EXPECT_EQ(gpu_test::bits_of(zanth::companion_fixup(sycl::half(0.5f))), 0u);
}

TEST(FixupValue, SignSources) {
    zanth::scalar_error_handler<float> hf{3.0f, 0.0f, 0x4, true, 0};
    EXPECT_EQ((zanth::fixup_value<std::complex<float>, float>(hf, {-1.0f, 2.0f})), -3.0f);
    zanth::scalar_error_handler<std::complex<double>> hz{{1.0, 2.0}, {}, 0x4, true, 0};
    EXPECT_EQ((zanth::fixup_value<std::complex<double>, std::complex<double>>(hz, {-0.0, -5.0})),
              std::complex<double>(-1.0, -2.0));
    zanth::scalar_error_handler<sycl::half> hh{sycl::half(2.0f), {}, 0x4, true, 0};
    EXPECT_EQ(gpu_test::bits_of(zanth::fixup_value<sycl::half, sycl::half>(hh, sycl::half(-0.0f))), 0xC000u);
}

// ---- staging -----------------------------------------------------------------------

TEST(Staging, HostMemoryAfterItsDependencyEvents) {
    sycl::queue q = gpu_test::pyxis_queue();
    for (bool global_report : {false, true}) {
        // The input is host memory written by a kernel the call depends on.
        std::vector<float> in(1000, 0.0f), out(1000, 5.0f);
        float* pin = in.data();
        sycl::event writer = q.parallel_for(sycl::range<1>(1000), [=](sycl::id<1> i) { pin[i[0]] = -float(i[0]); });
        detail::input::usm::linear::v11<float, float> rec;
        fill_usm_linear(rec, q, 1000, in.data(), out.data(), global_report ? kGlobalReport : mode::not_defined,
                        {writer});
        zanth::v11<float, float>(rec, detail::TuningInfo{4}, flag_functor{}); // returns after the kernel
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(out[i], float(i)) << i;
    }
}

TEST(Staging, HostUsmStatusArrayIsWrittenBack) {
    sycl::queue q = gpu_test::pyxis_queue();
    float* a = sycl::malloc_host<float>(4, q);
    status* st = sycl::malloc_host<status>(4, q);
    for (int i = 0; i < 4; ++i) {
        a[i] = i % 2 ? -1.0f : 1.0f;
        st[i] = status(0x20);
    }
    std::vector<float> y(4);
    detail::input::usm::linear::v11<float, float> rec;
    fill_usm_linear(rec, q, 4, a, y.data());
    rec.set_eh(detail::error_handler<float>(st, 4));
    zanth::v11<float, float>(rec, detail::TuningInfo{4}, flag_functor{});
    EXPECT_EQ(y, (std::vector<float>{-1, 1, -1, 1}));
    EXPECT_EQ((std::vector<status>(st, st + 4)), (std::vector<status>{status(0x20), status(4), status(0x20), status(4)}));
    sycl::free(a, q);
    sycl::free(st, q);
}

TEST(StagingWrapper, PassThroughAlignmentAndFailure) {
    sycl::queue q = gpu_test::pyxis_queue();
    device_array<float> dev(q, 8, 1.0f);
    {
        detail::UsmWrapperToGpu<float> w;
        EXPECT_EQ(w.assign(&q, 8, static_cast<const float*>(dev.p)), dev.p);
        EXPECT_EQ(w.assign_impl(&q, 8, nullptr, true), nullptr);
        EXPECT_EQ(w.staged_ptr, nullptr);
    }
    std::vector<float> host(1025, 2.0f);
    for (std::size_t n : {std::size_t{1024}, std::size_t{1025}}) {
        detail::UsmWrapperToGpu<float> w;
        const float* p = w.assign(&q, n, static_cast<const float*>(host.data()));
        ASSERT_NE(p, host.data());
        EXPECT_EQ(sycl::get_pointer_type(p, q.get_context()), sycl::usm::alloc::device);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % (n > 1024 ? 4096 : 8), 0u);
        EXPECT_EQ(p[n - 1], 2.0f);
    }
    // An output that is never launched is not written back.
    std::vector<float> keep(4, 3.0f);
    {
        detail::UsmWrapperToGpu<float> w;
        float* p = w.assign(&q, 4, keep.data());
        p[0] = 100.0f;
    }
    EXPECT_EQ(keep[0], 3.0f);
    // Both allocation attempts fail: the caller's array is never touched.
    detail::UsmWrapperToGpu<double> big;
    try {
        big.assign(&q, std::size_t{1} << 50, reinterpret_cast<const double*>(host.data()));
        FAIL() << "no exception";
    } catch (const veld::crux::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "veld::crux::VM::core::usm_wrapper: invalid argument: nullptr on device malloc");
    }
    EXPECT_EQ(big.staged_ptr, nullptr);
}

TEST(Staging, OutputStagingFailureAfterStagedInput) {
    // The input (host memory) is staged; the output slice reaches 2^47
    // elements into host memory, whose device copy cannot be allocated.
    sycl::queue q = gpu_test::pyxis_queue();
    vm::clear_status(q);
    std::vector<float> in{-1.0f, -2.0f}, out(2, 7.0f);
    detail::input::usm::strided::v11<float, float> rec;
    rec.set_common("flag", q, {}, kGlobalReport);
    rec.in_ptrs.push_back(in.data());
    rec.in_slices.push_back(veld::crux::slice{0, 2, 1});
    rec.out_ptrs.push_back(out.data());
    rec.out_slices.push_back(veld::crux::slice{0, 2, std::int64_t{1} << 47});
    EXPECT_THROW((zanth::v11<float, float>(rec, detail::TuningInfo{1}, flag_functor{})), veld::crux::invalid_argument);
    EXPECT_EQ(out, std::vector<float>(2, 7.0f));
    EXPECT_EQ(vm::get_status(q), status::success);
}

// ---- the work-item limit -------------------------------------------------------------

TEST(WorkItemLimit, PlainKernelRefusesTwoToThe31) {
    sycl::queue q = gpu_test::other_vendor_queue();
    device_array<float> a(q, 4, -1.0f), y(q, 4, 7.0f);
    detail::input::usm::linear::v11<float, float> rec;
    fill_usm_linear(rec, q, std::int64_t{1} << 31, a.p, y.p);
    try {
        zanth::v11<float, float>(rec, detail::TuningInfo{1}, flag_functor{});
        FAIL() << "no exception";
    } catch (const sycl::exception& e) {
        EXPECT_EQ(e.code(), sycl::errc::nd_range);
    }
    EXPECT_EQ(y.read(), std::vector<float>(4, 7.0f)); // nothing ran
}

// An element type without storage: 2^31 elements need no memory, so the
// launch itself can be tried at full size.
struct nothing {};
struct nothing_functor {
    static int apply(const nothing*, nothing*) { return 0; }
};

TEST(WorkItemLimit, FourWayUnrollTakesTwoToThe31) {
    sycl::queue q = gpu_test::pyxis_queue();
    nothing* p = sycl::malloc_device<nothing>(1, q);
    for (int level : {4, 2}) {
        detail::input::usm::linear::v11<nothing, nothing> rec;
        rec.set_common("nothing", q, std::int64_t{1} << 31, {}, mode::not_defined);
        rec.in_ptrs.push_back(p);
        rec.out_ptrs.push_back(p);
        EXPECT_NO_THROW((zanth::usm::linear::v11<false, nothing, nothing>(rec, detail::TuningInfo{level}, nothing_functor{}).wait()));
    }
    sycl::free(p, q);
}

} // namespace
