// Classic error handlers and the callback bracket.
#include <gtest/gtest.h>

#include <complex>
#include <thread>

#include <veld/crux/vm.hpp>

#include "core/classic_bracket.hpp"
#include "records/classic_error_handler.hpp"
#include "records/classic_input.hpp"
#include "common/classic_callback.hpp"

namespace {

namespace vm = veld::crux::vm;
namespace detail = vm::detail;
using status = vm::enums::status;

_DefTrxErrorContext context(int code, int index, double arg = 0.0, double arg_imag = 0.0) {
    _DefTrxErrorContext c{};
    c.error_code = code;
    c.element_index = index;
    c.first_arg = arg;
    c.first_arg_imag = arg_imag;
    c.first_result = 123.0;
    c.first_result_imag = 456.0;
    return c;
}

class Handlers : public ::testing::Test {
protected:
    void SetUp() override { vm::clear_status(q); }
    sycl::queue q{sycl::cpu_selector_v};
};

TEST_F(Handlers, CodeToStatusTable) {
    const std::pair<int, std::uint32_t> rows[] = {{1, 0x1}, {2, 0x2}, {3, 0x4}, {4, 0x8}, {1000, 0x80},
                                                  {0, 0x0}, {9, 0x0}, {33, 0x1}, {-31, 0x1}};
    for (auto [code, expected] : rows) {
        std::vector<status> st(4, status(0xFF));
        detail::error_handler_x<float> user;
        user = detail::error_handler<float>(st.data(), 4);
        vm::clear_status(q);
        detail::classic::error_handler_typed_var1<float, float> h(&q, &user, false);
        auto ctx = context(code, 2);
        EXPECT_EQ(h.action(&ctx), 0);
        EXPECT_EQ(std::uint32_t(st[2]), expected) << code;
        EXPECT_EQ(std::uint32_t(st[1]), 0xFFu);
        EXPECT_EQ(std::uint32_t(vm::get_status(q)), expected) << code;
    }
}

TEST_F(Handlers, OneElementArrayAccumulates) {
    status st = status(0x40);
    detail::error_handler_x<float> user;
    user = detail::error_handler<float>(&st, 1);
    detail::classic::error_handler_typed_var1<float, float> h(&q, &user, false);
    auto c3 = context(3, 0), c1 = context(1, 5);
    h.action(&c3);
    EXPECT_EQ(st, status(0x4));
    h.action(&c1);
    EXPECT_EQ(st, status(0x5));
}

TEST_F(Handlers, FixupsAndSigns) {
    detail::error_handler_x<float> real;
    real = detail::error_handler<float>(status::out_of_domain, 2.5f, true);
    detail::classic::error_handler_typed_var1<float, float> hr(&q, &real, false);
    auto c = context(1, 0, -3.0);
    hr.action(&c);
    EXPECT_EQ(c.first_result, -2.5);
    auto overflow = context(3, 0, -3.0);
    hr.action(&overflow); // not in the mask: result untouched
    EXPECT_EQ(overflow.first_result, 123.0);

    detail::error_handler_x<std::complex<double>> cplx;
    cplx = detail::error_handler<std::complex<double>>(status::out_of_domain, {1.0, 2.0}, false);
    detail::classic::error_handler_typed_var1<std::complex<double>, std::complex<double>> hc(&q, &cplx, false);
    auto cc = context(1, 0, -0.5, 0.5);
    hc.action(&cc);
    EXPECT_EQ(cc.first_result, 1.0);
    EXPECT_EQ(cc.first_result_imag, 2.0);
    cplx.copy_sign = true;
    detail::classic::error_handler_typed_var1<std::complex<double>, std::complex<double>> hs(&q, &cplx, false);
    auto cs = context(1, 0, -0.5, 0.5);
    hs.action(&cs);
    EXPECT_EQ(cs.first_result, -1.0);
    EXPECT_EQ(cs.first_result_imag, 2.0);
}

TEST_F(Handlers, ActivityAndGlobalReport) {
    detail::error_handler_x<float> disabled;
    disabled.status_to_fix = 0x4;
    disabled.fixup = 7.0f;
    detail::classic::error_handler_typed_var1<float, float> off(&q, &disabled, false);
    EXPECT_FALSE(off.active);
    auto c = context(3, 0);
    off.action(&c);
    EXPECT_EQ(vm::get_status(q), status(0));
    EXPECT_EQ(c.first_result, 123.0);

    detail::classic::error_handler_typed_var1<float, float> global(&q, &disabled, true);
    EXPECT_TRUE(global.active);
    global.action(&c);
    EXPECT_EQ(vm::get_status(q), status::overflow);
    EXPECT_EQ(c.first_result, 123.0); // a disabled handler fixes nothing

    detail::classic::error_handler_typed_var0<float, float> silent;
    EXPECT_FALSE(silent.active);
}

TEST_F(Handlers, StatusBufferIsWrittenThroughSharedStorage) {
    sycl::buffer<status, 1> buf{sycl::range<1>(3)};
    {
        sycl::host_accessor acc(buf);
        for (int i = 0; i < 3; ++i) acc[i] = status(0);
    }
    detail::error_handler<float> caller(buf);
    detail::error_handler_x<float> user;
    user = caller;
    {
        detail::classic::error_handler_typed_var1<float, float> h(&q, &user, false);
        auto c = context(2, 1);
        h.action(&c);
    }
    sycl::host_accessor acc(caller.status_buffer);
    EXPECT_EQ(acc[1], status::singularity);
    EXPECT_EQ(acc[0], status(0));
}

int g_app_calls = 0;
int app_callback(_DefTrxErrorContext*) {
    ++g_app_calls;
    return 9;
}

// A stand-in for a classic function that reports one failing element
// through whatever callback is installed, as the classic library does.
int g_seen_return = -1;
void reporting_classic(long long n, const float*, float* y, long long mode) {
    ASSERT_EQ(mode & 0x1000, 0x1000);
    TrxErrorCallBack cb = vm_test::installed_classic_callback();
    ASSERT_NE(cb, nullptr);
    _DefTrxErrorContext c = context(3, 0, -1.0);
    g_seen_return = cb(&c);
    if (n > 0) y[0] = static_cast<float>(c.first_result);
}

TEST_F(Handlers, BracketRestoresApplicationCallback) {
    TrxErrorCallBack before = trxSetErrorCallBack(&app_callback);
    float a[1] = {-1.0f}, y[1] = {0.0f};
    detail::error_handler_x<float> user;
    user = detail::error_handler<float>(status::overflow, 5.0f, true);
    detail::classic::error_handler_typed_var1<float, float> h(&q, &user, false);
    auto rec = detail::classic::input::make_v11<float, float>("abs", 1L, a, y, 2L, &h);
    rec.eval(&reporting_classic);
    EXPECT_EQ(g_seen_return, 0);
    EXPECT_EQ(y[0], -5.0f);
    EXPECT_EQ(vm::get_status(q), status::overflow);
    EXPECT_EQ(trxSetErrorCallBack(before), &app_callback);
    EXPECT_EQ(g_app_calls, 0);
}

TEST_F(Handlers, NoPreviousCallbackReinstallsNone) {
    TrxErrorCallBack before = trxSetErrorCallBack(nullptr);
    detail::error_handler_x<float> user;
    user = detail::error_handler<float>(status::overflow, 5.0f);
    detail::classic::error_handler_typed_var1<float, float> h(&q, &user, false);
    detail::rearm_classic_callback(&h);
    EXPECT_NE(trxSetErrorCallBack(&detail::classic_error_trampoline), nullptr);
    detail::disarm_classic_callback();
    EXPECT_EQ(trxSetErrorCallBack(before), nullptr);
}

// Concurrent armed brackets never see each other's handler.
TEST_F(Handlers, ConcurrentBracketsKeepTheirHandlers) {
    auto worker = [&](float fix, float* out, int rounds) {
        float a[1] = {0.0f};
        detail::error_handler_x<float> user;
        user = detail::error_handler<float>(status::overflow, fix);
        detail::classic::error_handler_typed_var1<float, float> h(&q, &user, false);
        for (int i = 0; i < rounds; ++i) {
            float y[1] = {0.0f};
            auto rec = detail::classic::input::make_v11<float, float>("abs", 1L, a, y, 2L, &h);
            rec.eval(&reporting_classic);
            if (y[0] != fix) *out = y[0];
        }
    };
    float bad1 = 0.0f, bad2 = 0.0f;
    std::thread t1(worker, 1.0f, &bad1, 2000);
    std::thread t2(worker, 2.0f, &bad2, 2000);
    t1.join();
    t2.join();
    EXPECT_EQ(bad1, 0.0f);
    EXPECT_EQ(bad2, 0.0f);
}

} // namespace
