// One input, two outputs: the index map in its slice treatments, the
// classic records and their chunked evaluation, and the reporting handler
// that repairs both results.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <veld/crux/vm.hpp>

#include <crux_core.h>

#include "records/classic_error_handler.hpp"
#include "records/classic_input.hpp"
#include "records/input.hpp"
#include "common/message_of.hpp"

namespace {

namespace vm = veld::crux::vm;
namespace detail = vm::detail;
namespace classic = detail::classic::input;
using mode = vm::enums::mode;
using status = vm::enums::status;
using veld::crux::slice;
using strider12 = detail::strider<1, 2>;
using vm_test::message_of;

constexpr std::uint32_t kNormal = 0x1000, kMinimum = 0x2000, kCyclic = 0x4000, kQuiet = 0x20000;

class RecordsV12 : public ::testing::Test {
protected:
    strider12 strided(slice a, slice y, slice z, std::uint32_t m) {
        detail::input::usm::strided::v12<float, float> r;
        r.set_common("sincos", q, std::vector<sycl::event>{}, mode(m));
        r.in_ptrs = {x};
        r.out_ptrs = {x, x};
        r.in_slices = {a};
        r.out_slices = {y, z};
        return r.get_strider<1, 2>();
    }
    // The message of the slice error, after "veld::crux::VM::sincos: invalid argument: ".
    std::string strided_message(slice a, slice y, slice z, std::uint32_t m) {
        const std::string full = message_of([&] { strided(a, y, z, m); });
        const std::string prefix = "veld::crux::VM::sincos: invalid argument: ";
        return full.rfind(prefix, 0) == 0 ? full.substr(prefix.size()) : full;
    }
    sycl::queue q{sycl::cpu_selector_v};
    float x[64] = {};
};

TEST_F(RecordsV12, LinearStriderWalksAllThreeTogether) {
    detail::input::buffer::linear::v12<double, double> r;
    sycl::buffer<double, 1> a{5}, y{3}, z{4};
    r.set_common("sincos", q, 0, mode(kCyclic));
    r.set_in(a);
    r.set_out(y);
    r.set_out(z);
    const strider12 s = r.get_strider<1, 2>();
    EXPECT_FALSE(s.cyclic);
    EXPECT_EQ(s.neval, 3);
    EXPECT_EQ(s.in_size[0], 3);
    EXPECT_EQ(s.divisor[0], 1);
    EXPECT_EQ(s.in_stride[0], 1);
    EXPECT_EQ(s.out_stride[0], 1);
    EXPECT_EQ(s.out_stride[1], 1);
    EXPECT_EQ(s.in_extent[0], 3);
    EXPECT_EQ(s.out_extent[0], 3);
    EXPECT_EQ(s.out_extent[1], 3);
    EXPECT_EQ(s.out_start[1], 0);
    EXPECT_EQ(std::uint64_t(r.get_prec()), 0x800000000u);
}

TEST_F(RecordsV12, SlicesUnderTheThreeRules) {
    // Normal rule, equal sizes: extents per slice.
    strider12 s = strided({2, 4, 3}, {0, 4, 1}, {10, 4, -2}, kNormal);
    EXPECT_EQ(s.neval, 4);
    EXPECT_EQ(s.in_extent[0], 12);
    EXPECT_EQ(s.out_extent[0], 4);
    EXPECT_EQ(s.out_extent[1], 11);
    EXPECT_EQ(s.out_start[1], 10);
    EXPECT_EQ(s.out_stride[1], -2);
    EXPECT_FALSE(s.cyclic);
    // An input of 3 under outputs of 5.
    EXPECT_EQ(strided_message({0, 3, 1}, {0, 5, 1}, {0, 5, 1}, kNormal),
              "different slice sizes in slice_normal mode");
    s = strided({0, 3, 1}, {0, 5, 1}, {0, 5, 1}, kMinimum);
    EXPECT_EQ(s.neval, 3);
    EXPECT_FALSE(s.cyclic);
    s = strided({0, 3, 1}, {0, 5, 1}, {0, 5, 1}, kCyclic);
    EXPECT_EQ(s.neval, 5);
    EXPECT_TRUE(s.cyclic);
    EXPECT_EQ(s.in_extent[0], 3);
    s = strided({0, 10, 1}, {0, 4, 1}, {0, 4, 1}, kCyclic);
    EXPECT_EQ(s.neval, 4);
    EXPECT_TRUE(s.cyclic);
}

TEST_F(RecordsV12, BadSlicesThrowOrCountNothingWhenQuiet) {
    for (std::uint32_t rule : {kNormal, kMinimum, kCyclic}) {
        EXPECT_EQ(strided_message({0, 5, 1}, {0, 5, 1}, {0, 4, 1}, rule), "different output slice sizes");
        const strider12 s = strided({0, 5, 1}, {0, 5, 1}, {0, 4, 1}, rule | kQuiet);
        EXPECT_EQ(s.neval, 0);
        EXPECT_FALSE(s.cyclic);
    }
    EXPECT_EQ(strided_message({1, 3, -1}, {0, 3, 1}, {0, 3, 1}, kNormal), "slice(s) is/are empty");
    EXPECT_EQ(strided_message({0, 0, 1}, {0, 0, 1}, {0, 0, 1}, kMinimum), "slice(s) is/are empty");
    const strider12 s = strided({1, 3, -1}, {0, 3, 1}, {0, 3, 1}, kCyclic | kQuiet);
    EXPECT_EQ(s.neval, 0);
    EXPECT_EQ(s.in_extent[0], 1);
    // Slice numbers other than one input and two outputs are a logic error,
    // also in quiet mode.
    detail::input::usm::strided::v12<float, float> r;
    r.set_common("sincos", q, std::vector<sycl::event>{}, mode(kQuiet));
    r.in_slices = {{0, 4, 1}};
    r.out_slices = {{0, 4, 1}};
    EXPECT_THROW((void)(r.get_strider<1, 2>()), std::logic_error);
    EXPECT_EQ(message_of([&] { (void)r.get_strider<1, 2>(); }),
              "Novax::VM::sincos: slice number different from template");
}

TEST_F(RecordsV12, CheckRejectsShortBuffersAndNegativeCounts) {
    sycl::buffer<float, 1> a{8}, y{8}, z{5};
    detail::input::buffer::linear::v12<float, float> r;
    r.set_common("sincos", q, 6, mode::not_defined);
    r.set_in(a);
    r.set_out(y);
    r.set_out(z);
    EXPECT_FALSE(r.check(false));
    EXPECT_EQ(message_of([&] { r.check(true); }), "veld::crux::vm::sincos: invalid argument: insufficient length of arguments");
    detail::input::usm::linear::v12<float, float> u;
    u.set_common("sincos", q, -1, std::vector<sycl::event>{}, mode::not_defined);
    u.in_ptrs = {x};
    u.out_ptrs = {x, x};
    EXPECT_FALSE(u.check(false));
    EXPECT_EQ(message_of([&] { u.check(true); }), "veld::crux::vm::sincos: invalid argument: negative length");
}

// ---- classic records ------------------------------------------------------

struct call {
    long long n;
    std::ptrdiff_t a, inca, y, incy, z, incz;
    long long mode;
    bool operator==(const call&) const = default;
};
std::ostream& operator<<(std::ostream& os, const call& c) {
    return os << "{n " << c.n << ", a " << c.a << "/" << c.inca << ", y " << c.y << "/" << c.incy << ", z " << c.z
              << "/" << c.incz << ", mode " << c.mode << "}";
}

struct ClassicV12 : ::testing::Test {
    float a[64] = {}, y[64] = {}, z[64] = {};
    std::vector<call> calls;
    classic::typed_vxx<float, float>::increment12_fn recorder() {
        return [this](long long n, const float* pa, long long inca, float* py, long long incy, float* pz,
                      long long incz, long long m) {
            calls.push_back({n, pa - a, inca, py - y, incy, pz - z, incz, m});
        };
    }
    // The strided record of the host road for the given slices.
    void eval(slice sa, slice sy, slice sz, std::uint32_t rule) {
        sycl::queue q{sycl::cpu_selector_v};
        detail::input::usm::strided::v12<float, float> r;
        r.set_common("sincos", q, std::vector<sycl::event>{}, mode(rule));
        r.in_slices = {sa};
        r.out_slices = {sy, sz};
        const auto s = r.get_strider<1, 2>();
        auto rec = classic::make_v12<float, float>("sincos", s, a, y, z, 1, nullptr);
        rec.eval(recorder());
    }
};

TEST_F(ClassicV12, BuildersFillTheirForms) {
    auto lin = classic::make_v12<float, float>("sincos", 7, a, y, z, 3, reinterpret_cast<void*>(0x10));
    EXPECT_EQ(lin.n, 7);
    EXPECT_EQ(lin.ptr_out.size(), 2u);
    EXPECT_FALSE(lin.is_strided());
    auto inc = classic::make_v12<float, float>("sincos", 7, a, 2, y, 3, z, -1, 1, reinterpret_cast<void*>(0x10));
    EXPECT_TRUE(inc.is_strided());
    EXPECT_EQ(inc.stride_out, (std::vector<std::int64_t>{3, -1}));
    // The increment evaluation of an OpenMP record fails at its first read.
    EXPECT_THROW(inc.eval(recorder()), std::logic_error);
    auto neg = classic::make_v12<float, float>("sincos", -2, a, y, z, 3, static_cast<detail::classic_error_handler*>(nullptr));
    EXPECT_FALSE(neg.check(false));
    EXPECT_EQ(message_of([&] { neg.check(true); }),
              "veld::crux::VM::sincos: invalid argument: negative length for classic call");
    std::vector<long long> counts;
    neg.eval(classic::typed_vxx<float, float>::linear12_fn(
        [&](long long n, const float*, float*, float*, long long) { counts.push_back(n); }));
    EXPECT_EQ(counts, (std::vector<long long>{0}));
}

TEST_F(ClassicV12, ChunkedCallsPerSliceRule) {
    // Normal, slices of 5: one call over them, then one of count 0.
    eval({0, 5, 1}, {0, 5, 1}, {0, 5, 1}, kNormal);
    EXPECT_EQ(calls, (std::vector<call>{{5, 0, 1, 0, 1, 0, 1, 1}, {0, 0, 1, 5, 1, 5, 1, 1}}));
    calls.clear();
    // Minimum, input of 7 over outputs of 4: one call of 4.
    eval({0, 7, 1}, {0, 4, 1}, {0, 4, 1}, kMinimum);
    EXPECT_EQ(calls, (std::vector<call>{{4, 0, 1, 0, 1, 0, 1, 1}}));
    calls.clear();
    // Cyclic, input (1, 3, 2) over outputs of 8: counts 3, 3, 2 from one input start.
    eval({1, 3, 2}, {0, 8, 1}, {0, 8, 1}, kCyclic);
    EXPECT_EQ(calls, (std::vector<call>{{3, 1, 2, 0, 1, 0, 1, 1}, {3, 1, 2, 3, 1, 3, 1, 1}, {2, 1, 2, 6, 1, 6, 1, 1}}));
    calls.clear();
    // Cyclic, 6 over 3: counts 3, 3, 0; the outputs walk their own strides.
    eval({0, 3, 1}, {0, 6, 2}, {20, 6, -1}, kCyclic);
    EXPECT_EQ(calls, (std::vector<call>{{3, 0, 1, 0, 2, 20, -1, 1}, {3, 0, 1, 6, 2, 17, -1, 1}, {0, 0, 1, 12, 2, 14, -1, 1}}));
    calls.clear();
    // Normal, output with stride -1 from 7.
    eval({0, 8, 1}, {7, 8, -1}, {0, 8, 1}, kNormal);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], (call{8, 0, 1, 7, -1, 0, 1, 1}));
}

TEST_F(ClassicV12, EmptyInputSliceInQuietModeComputesNothing) {
    eval({0, 0, 1}, {0, 0, 1}, {0, 0, 1}, kCyclic | kQuiet);
    for (const call& c : calls) EXPECT_EQ(c.n, 0);
}

// ---- the two-output reporting handler -------------------------------------

_DefTrxErrorContext context(int code, int index, double arg) {
    _DefTrxErrorContext c;
    std::memset(&c, 0, sizeof c);
    c.error_code = code;
    c.element_index = index;
    c.first_arg = arg;
    c.first_result = 123.0;
    c.second_result = 456.0;
    return c;
}

TEST(TwoOutputHandler, RecordsAndRepairsBothResults) {
    sycl::queue q{sycl::cpu_selector_v};
    vm::clear_status(q);
    std::vector<status> st(10, status(0));
    detail::error_handler_x<float> h;
    h = detail::error_handler<float>(st.data(), 10, status::out_of_domain, 0.6f, true);
    detail::classic::error_handler_typed_var2<float, float> eh(&q, &h, false);
    EXPECT_TRUE(eh.active);
    // The float fixup2: the product in float, then double.
    EXPECT_EQ(eh.fixup2, static_cast<float>(std::sqrt(1.0 - double(0.6f * 0.6f))));
    EXPECT_EQ(eh.fixup2, 0.8f);
    _DefTrxErrorContext c = context(1, 7, -INFINITY);
    eh.action(&c);
    EXPECT_EQ(st[7], status::out_of_domain);
    EXPECT_EQ(vm::get_status(q), status::out_of_domain);
    EXPECT_EQ(c.first_result, double(-0.6f));
    EXPECT_EQ(c.second_result, double(0.8f)); // never with a copied sign
    // A status outside the mask keeps the classic results.
    c = context(3, 2, -1.0);
    eh.action(&c);
    EXPECT_EQ(st[2], status::overflow);
    EXPECT_EQ(c.first_result, 123.0);
    EXPECT_EQ(c.second_result, 456.0);
    vm::clear_status(q);
}

TEST(TwoOutputHandler, FixupOutsideTheUnitIntervalGivesNaNAndOneWordAccumulates) {
    sycl::queue q{sycl::cpu_selector_v};
    std::vector<status> st(1, status(0));
    detail::error_handler_x<double> h;
    h = detail::error_handler<double>(st.data(), 1, status::out_of_domain | status::overflow, 2.0, false);
    detail::classic::error_handler_typed_var2<double, double> eh(&q, &h, false);
    _DefTrxErrorContext c = context(1, 0, 1.0);
    eh.action(&c);
    EXPECT_EQ(c.first_result, 2.0);
    EXPECT_TRUE(std::isnan(c.second_result));
    c = context(3, 5, 1.0);
    eh.action(&c);
    EXPECT_EQ(st[0], status::out_of_domain | status::overflow);
    vm::clear_status(q);
    // A disabled handler under the global status report reaches the queue's word only.
    detail::error_handler_x<double> off;
    detail::classic::error_handler_typed_var2<double, double> g(&q, &off, true);
    EXPECT_TRUE(g.active);
    c = context(1, 0, 1.0);
    g.action(&c);
    EXPECT_EQ(vm::get_status(q), status::out_of_domain);
    EXPECT_EQ(c.first_result, 123.0);
    EXPECT_EQ(c.second_result, 456.0);
    vm::clear_status(q);
}

} // namespace
