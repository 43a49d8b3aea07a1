// The host driver for two inputs on fake classic functions: path choice,
// buffer aliasing, staging, handler variants, reporting, malformed records.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <veld/crux/vm.hpp>

#include <crux_core.h>

#include "cpu/host_driver.hpp"
#include "functions/add/add.hpp"
#include "common/emulated_devices.hpp"
#include "common/message_of.hpp"
#include "common/classic_callback.hpp"

namespace {

namespace vm = veld::crux::vm;
namespace detail = vm::detail;
namespace zanth = detail::cpu::zanth;
using veld::crux::slice;
using mode = vm::enums::mode;
using status = vm::enums::status;

// What a fake classic function saw.
struct seen_call {
    int calls = 0;
    long long n = -1, mode = -1;
    const float* a = nullptr;
    const float* b = nullptr;
    float* y = nullptr;
    long long inca = 0, incb = 0, incy = 0;
    bool armed = false;
};
seen_call g_seen;

bool callback_installed() {
    TrxErrorCallBack cb = vm_test::installed_classic_callback();
    return cb != nullptr;
}

// Adds, and with the callback bit reports element 1 as an overflow.
void linear(long long n, const float* a, const float* b, float* y, long long m) {
    g_seen.calls += 1;
    g_seen.n = n;
    g_seen.mode = m;
    g_seen.a = a;
    g_seen.b = b;
    g_seen.y = y;
    g_seen.armed = callback_installed();
    for (long long i = 0; i < n; ++i) y[i] = a[i] + b[i];
    if ((m & 0x1000) != 0 && n > 1) {
        TrxErrorCallBack cb = vm_test::installed_classic_callback();
        _DefTrxErrorContext c{};
        c.error_code = 3;
        c.element_index = 1;
        c.first_arg = a[1];
        c.second_arg = b[1];
        c.first_result = y[1];
        cb(&c);
        y[1] = static_cast<float>(c.first_result);
    }
}
void increment(long long n, const float* a, long long inca, const float* b, long long incb, float* y, long long incy,
               long long m) {
    g_seen.calls += 1;
    g_seen.n = n;
    g_seen.mode = m;
    g_seen.a = a;
    g_seen.b = b;
    g_seen.y = y;
    g_seen.inca = inca;
    g_seen.incb = incb;
    g_seen.incy = incy;
    g_seen.armed = callback_installed();
    for (long long i = 0; i < n; ++i) y[i * incy] = a[i * inca] + b[i * incb];
}

using silent = zanth::silent_handler<float, float>;
using reporting = zanth::reporting_handler<float, float>;

template <typename EH>
sycl::event drive(const detail::input::vxx& rec, std::int64_t code = zanth::kClassicHa) {
    g_seen = {};
    return zanth::v21<float, float, float, float, EH>(rec, &linear, &increment, code);
}

using vm_test::message_of;

class DriverV21 : public ::testing::Test {
protected:
    void SetUp() override { vm::clear_status(q); }
    sycl::queue q{sycl::cpu_selector_v};
};

TEST_F(DriverV21, ModesOfTheHandlerVariants) {
    float a[2] = {1, 2}, b[2] = {3, 4}, y[2] = {0, 0};
    auto run = [&](auto variant, std::uint32_t m, bool enabled, std::int64_t code) {
        using EH = typename decltype(variant)::type;
        detail::input::usm::linear::v21<float, float> rec;
        rec.set_common("add", q, 2, std::vector<sycl::event>{}, mode(m));
        std::vector<status> st(2);
        rec.set_eh(enabled ? detail::error_handler<float>(st.data(), 2) : detail::error_handler<float>{});
        rec.in_ptrs = {a, b};
        rec.out_ptrs = {y};
        drive<EH>(rec, code);
        return g_seen;
    };
    struct row {
        const char* what;
        seen_call seen;
        long long mode;
        bool armed;
    };
    const row rows[] = {
        {"silent, global report asked", run(std::type_identity<silent>{}, 0x100, false, 3), 3, false},
        {"silent, handler enabled", run(std::type_identity<silent>{}, 0, true, 1), 1, false},
        {"reporting, disabled, no report", run(std::type_identity<reporting>{}, 0, false, 2), 2, false},
        {"reporting, enabled", run(std::type_identity<reporting>{}, 0, true, 2), 0x1002, true},
        {"reporting, global report", run(std::type_identity<reporting>{}, 0x100, false, 3), 0x1003, true},
    };
    for (const row& r : rows) {
        EXPECT_EQ(r.seen.calls, 1) << r.what;
        EXPECT_EQ(r.seen.mode, r.mode) << r.what;
        EXPECT_EQ(r.seen.armed, r.armed) << r.what;
        EXPECT_EQ(r.seen.n, 2) << r.what;
        EXPECT_EQ(r.seen.a, a) << r.what;
        EXPECT_EQ(r.seen.b, b) << r.what;
        EXPECT_EQ(r.seen.y, y) << r.what;
    }
    EXPECT_FALSE(callback_installed());
}

TEST_F(DriverV21, BufferAccessorsPerDistinctBuffer) {
    std::vector<float> va(4, 1.0f), vb(4, 2.0f), vy(4, 0.0f);
    sycl::buffer<float, 1> A{va.data(), sycl::range<1>(4)}, B{vb.data(), sycl::range<1>(4)},
        Y{vy.data(), sycl::range<1>(4)};
    struct row {
        const char* what;
        sycl::buffer<float, 1>* a;
        sycl::buffer<float, 1>* b;
        sycl::buffer<float, 1>* y;
        int b_is, y_is; // -1: its own pointer; 0: a's pointer; 1: b's pointer
    };
    const row rows[] = {
        {"a, b and y one buffer", &A, &A, &A, 0, 0},
        {"a is y", &A, &B, &A, -1, 0},
        {"b is y", &A, &B, &B, -1, 1},
        {"a is b", &A, &A, &Y, 0, -1},
        {"three buffers", &A, &B, &Y, -1, -1},
    };
    for (const row& r : rows) {
        detail::input::buffer::linear::v21<float, float> rec;
        rec.set_common("add", q, 4, mode(0));
        rec.set_in(*r.a);
        rec.set_in(*r.b);
        rec.set_out(*r.y);
        drive<silent>(rec);
        ASSERT_EQ(g_seen.calls, 1) << r.what;
        EXPECT_EQ(g_seen.b == g_seen.a, r.b_is == 0) << r.what;
        EXPECT_EQ(g_seen.y == g_seen.a, r.y_is == 0) << r.what;
        EXPECT_EQ(g_seen.y == g_seen.b, r.y_is == 1 || (r.y_is == 0 && r.b_is == 0)) << r.what;
    }
}

TEST_F(DriverV21, BufferSlicesUseTheStrider) {
    std::vector<float> va = {1, 2, 3, 4, 5, 6}, vb = {10, 20, 30, 40, 50, 60}, vy(6, 0.0f);
    {
        sycl::buffer<float, 1> A{va.data(), sycl::range<1>(6)}, B{vb.data(), sycl::range<1>(6)},
            Y{vy.data(), sycl::range<1>(6)};
        detail::input::buffer::strided::v21<float, float> rec;
        rec.set_common("add", q, mode(0));
        rec.set_in(A);
        rec.in_slices.push_back(slice{1, 3, 2});
        rec.set_in(B);
        rec.in_slices.push_back(slice{5, 3, -1});
        rec.set_out(Y);
        rec.out_slices.push_back(slice{0, 3, 1});
        drive<silent>(rec);
        EXPECT_EQ(g_seen.inca, 2);
        EXPECT_EQ(g_seen.incb, -1);
        EXPECT_EQ(g_seen.incy, 1);
        EXPECT_EQ(g_seen.n, 3);
    }
    EXPECT_EQ(vy, (std::vector<float>{62, 54, 46, 0, 0, 0}));
}

TEST_F(DriverV21, MalformedRecords) {
    float x = 0;
    sycl::buffer<float, 1> buf{sycl::range<1>(1)};
    detail::input::usm::linear::v21<float, float> one_in, no_out;
    one_in.set_common("add", q, 1, mode(0));
    one_in.in_ptrs = {&x};
    one_in.out_ptrs = {&x};
    no_out.set_common("add", q, 1, mode(0));
    no_out.in_ptrs = {&x, &x};
    detail::input::buffer::linear::v21<float, float> buf_one_in, buf_no_out;
    buf_one_in.set_common("add", q, 1, mode(0));
    buf_one_in.set_in(buf);
    buf_one_in.set_out(buf);
    buf_no_out.set_common("add", q, 1, mode(0));
    buf_no_out.set_in(buf);
    buf_no_out.set_in(buf);
    EXPECT_EQ(message_of([&] { drive<silent>(one_in); }),
              "Novax::vm::detail::input::add: usm: index of input is too large");
    EXPECT_EQ(message_of([&] { drive<silent>(no_out); }),
              "Novax::vm::detail::input::add: usm: index of output is too large");
    EXPECT_EQ(message_of([&] { drive<silent>(buf_one_in); }),
              "Novax::vm::detail::input::add: buffer: index of input is too large");
    EXPECT_EQ(message_of([&] { drive<silent>(buf_no_out); }),
              "Novax::vm::detail::input::add: buffer: index of output is too large");
    EXPECT_EQ(g_seen.calls, 0);

    // Records of another kind or element type.
    detail::input::usm::linear::v11<float, float> v11_rec;
    v11_rec.set_common("add", q, 1, mode(0));
    detail::input::usm::linear::v21<double, double> double_rec;
    double_rec.set_common("add", q, 1, mode(0));
    for (const detail::input::vxx* r : {static_cast<const detail::input::vxx*>(&v11_rec),
                                        static_cast<const detail::input::vxx*>(&double_rec)}) {
        EXPECT_EQ(message_of([&] { drive<reporting>(*r); }),
                  "vm::detail::cpu::zanth::v21 function was called with incorrect argument types");
    }
    // The one-input driver keeps its own message.
    EXPECT_EQ(message_of([&] { zanth::v11<float, float, float, float, silent>(one_in, nullptr, nullptr, 2); }),
              "vm::detail::cpu::zanth::v11 function was called with incorrect argument types");
}

using vm_test::emulated_device;

// Device USM on a GPU queue is staged: the reporting handler records the
// overflow of element 1, fixes it up with the sign of the first argument,
// and the result comes back to the device array.
TEST(DriverV21OnGpu, ReportingThroughStagedDeviceUsm) {
    sycl::queue q{emulated_device(0xe211)};
    vm::clear_status(q);
    float* da = sycl::malloc_device<float>(3, q);
    float* db = sycl::malloc_device<float>(3, q);
    float* dy = sycl::malloc_device<float>(3, q);
    const float ha[3] = {1, -2, 3}, hb[3] = {10, 20, 30};
    q.memcpy(da, ha, sizeof ha).wait();
    q.memcpy(db, hb, sizeof hb).wait();
    std::vector<status> st(3, status(0));
    detail::input::usm::linear::v21<float, float> rec;
    rec.set_common("add", q, 3, std::vector<sycl::event>{}, mode(0));
    rec.set_eh(detail::error_handler<float>(st.data(), 3, status::overflow, 100.0f, true));
    rec.in_ptrs = {da, db};
    rec.out_ptrs = {dy};
    EXPECT_EQ(drive<reporting>(rec), detail::get_null_event());
    EXPECT_NE(g_seen.a, da); // host copies
    float y[3];
    q.memcpy(y, dy, sizeof y).wait();
    EXPECT_EQ(y[0], 11.0f);
    EXPECT_EQ(y[1], -100.0f);
    EXPECT_EQ(y[2], 33.0f);
    EXPECT_EQ(st, (std::vector<status>{status(0), status::overflow, status(0)}));
    EXPECT_EQ(vm::get_status(q), status::overflow);
    sycl::free(da, q);
    sycl::free(db, q);
    sycl::free(dy, q);
}

// A strided call stages each vector up to its slice's farthest element and
// copies the output in first, so the elements it skips come back unchanged.
TEST(DriverV21OnGpu, StridedStagingKeepsSkippedElements) {
    sycl::queue q{emulated_device(0xe211)};
    float* da = sycl::malloc_device<float>(8, q);
    float* db = sycl::malloc_device<float>(8, q);
    float* dy = sycl::malloc_device<float>(8, q);
    const float ha[8] = {1, 2, 3, 4, 5, 6, 7, 8}, hb[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    const float hy[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    q.memcpy(da, ha, sizeof ha).wait();
    q.memcpy(db, hb, sizeof hb).wait();
    q.memcpy(dy, hy, sizeof hy).wait();
    detail::input::usm::strided::v21<float, float> rec;
    rec.set_common("add", q, std::vector<sycl::event>{}, mode(0));
    rec.in_ptrs = {da, db};
    rec.in_slices = {slice{0, 3, 1}, slice{4, 3, 1}};
    rec.out_ptrs = {dy};
    rec.out_slices = {slice{1, 3, 2}};
    drive<silent>(rec);
    float y[8];
    q.memcpy(y, dy, sizeof y).wait();
    EXPECT_EQ(std::vector<float>(y, y + 8), (std::vector<float>{-1, 51, -1, 62, -1, 73, -1, -1}));
    sycl::free(da, q);
    sycl::free(db, q);
    sycl::free(dy, q);
}

} // namespace
