// Two-input classic-interface records: the four builders, the indexed reads
// and the evaluation through the classic functions, cyclic rows included.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <veld/crux/vm.hpp>

#include <crux_core.h>

#include "records/classic_input.hpp"
#include "common/message_of.hpp"
#include "common/classic_callback.hpp"

namespace {

namespace detail = veld::crux::vm::detail;
namespace classic = detail::classic::input;

// One classic call as the evaluation made it: offsets in elements from the
// arrays' bases.
struct call {
    long long n;
    std::ptrdiff_t a_off;
    long long inca;
    std::ptrdiff_t b_off;
    long long incb;
    std::ptrdiff_t y_off;
    long long incy;
    long long mode;
    bool operator==(const call&) const = default;
};

std::ostream& operator<<(std::ostream& os, const call& c) {
    return os << "{n " << c.n << ", a " << c.a_off << "/" << c.inca << ", b " << c.b_off << "/" << c.incb << ", y "
              << c.y_off << "/" << c.incy << ", mode " << c.mode << "}";
}

using vm_test::message_of;

class ClassicV21 : public ::testing::Test {
protected:
    // A host slice record over the arrays a, b, y with the given geometry.
    classic::strided::v21<float, float> host_slices(bool cyclic, std::int64_t s0, std::int64_t s1, std::int64_t count,
                                                    std::int64_t a_start = 0, std::int64_t a_stride = 1,
                                                    std::int64_t b_start = 0, std::int64_t b_stride = 1,
                                                    std::int64_t y_start = 0, std::int64_t y_stride = 1) {
        detail::strider<2, 1> s;
        s.cyclic = cyclic;
        s.in_start[0] = a_start;
        s.in_start[1] = b_start;
        s.in_stride[0] = a_stride;
        s.in_stride[1] = b_stride;
        s.in_size[0] = s0;
        s.in_size[1] = s1;
        s.out_start[0] = y_start;
        s.out_stride[0] = y_stride;
        s.neval = count;
        return classic::make_v21<float, float>("add", s, a, b, y, 3, nullptr);
    }
    std::vector<call> run(const classic::typed_vxx<float, float>& r) {
        std::vector<call> calls;
        r.eval(classic::typed_vxx<float, float>::increment2_fn(
            [&](long long n, const float* pa, long long inca, const float* pb, long long incb, float* py,
                long long incy, long long m) {
                calls.push_back({n, pa - a, inca, pb - b, incb, py - y, incy, m});
            }));
        return calls;
    }
    float a[64] = {}, b[64] = {}, y[64] = {};
};

TEST_F(ClassicV21, BuildersFillTheirForms) {
    int interop = 0;
    const auto ol = classic::make_v21<float, float>("add", 5, a, b, y, 3, static_cast<void*>(&interop));
    EXPECT_EQ(ol.interop, &interop);
    EXPECT_EQ(ol.eh, nullptr);
    EXPECT_EQ(ol.n, 5);
    EXPECT_EQ(ol.ptr_in, (std::vector<const float*>{a, b}));
    EXPECT_EQ(ol.ptr_out, (std::vector<float*>{y}));
    EXPECT_FALSE(ol.is_strided());

    const auto os = classic::make_v21<float, float>("add", -4, a, 2, b, -1, y, 3, INT64_MIN, nullptr);
    EXPECT_EQ(os.stride_in, (std::vector<std::int64_t>{2, -1}));
    EXPECT_EQ(os.stride_out, (std::vector<std::int64_t>{3}));
    EXPECT_EQ(os.mode, INT64_MIN);
    EXPECT_TRUE(os.is_strided());
    EXPECT_FALSE(os.check(false));
    EXPECT_EQ(message_of([&] { os.check(true); }),
              "veld::crux::VM::add: invalid argument: negative length for classic call");

    detail::classic::error_handler_typed_var0<float, float> silent;
    const auto hl = classic::make_v21<float, float>("add", 9, a, b, y, 1, &silent);
    EXPECT_EQ(hl.interop, nullptr);
    EXPECT_EQ(hl.eh, &silent);
    EXPECT_EQ(hl.mode, 1);

    detail::strider<2, 1> s;
    s.cyclic = true;
    s.in_start[0] = 2;
    s.in_start[1] = 7;
    s.in_size[0] = 3;
    s.in_size[1] = 4;
    s.in_stride[0] = 3;
    s.in_stride[1] = -1;
    s.out_start[0] = 1;
    s.out_stride[0] = 2;
    s.neval = 5;
    const auto hs = classic::make_v21<float, float>("add", s, a, b, y, 2, &silent);
    EXPECT_EQ(hs.n, 0);
    EXPECT_TRUE(hs.cyclic);
    EXPECT_EQ(hs.i_start, (std::vector<std::int64_t>{2, 7}));
    EXPECT_EQ(hs.i_size, (std::vector<std::int64_t>{3, 4}));
    EXPECT_EQ(hs.i_stride, (std::vector<std::int64_t>{3, -1}));
    EXPECT_EQ(hs.o_start, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(hs.o_size, (std::vector<std::int64_t>{5}));
    EXPECT_EQ(hs.o_stride, (std::vector<std::int64_t>{2}));
    EXPECT_FALSE(hs.is_strided());
    EXPECT_TRUE(hs.check(true));
    // Indexed reads past the record's entries are logic errors of the record.
    EXPECT_EQ(message_of([&] { hs.get_ptr_in(2); }),
              "Novax::vm::detail::classic::input::add:ptr_in: index of input is too large");
    EXPECT_EQ(message_of([&] { hs.get_i_size(2); }),
              "Novax::vm::detail::classic::input::add:i_size: index of input is too large");
    EXPECT_EQ(message_of([&] { hs.get_stride_in(0); }),
              "Novax::vm::detail::classic::input::add:stride_in: index of input is too large");
}

TEST_F(ClassicV21, LinearEvaluationIsOneCall) {
    for (long long n : {-5LL, 0LL, 6LL}) {
        const auto r = classic::make_v21<float, float>("add", n, a, b, y, 3, static_cast<void*>(nullptr));
        std::vector<call> calls;
        r.eval(classic::typed_vxx<float, float>::linear2_fn(
            [&](long long m, const float* pa, const float* pb, float* py, long long mode) {
                calls.push_back({m, pa - a, 0, pb - b, 0, py - y, 0, mode});
            }));
        ASSERT_EQ(calls.size(), 1u) << n;
        EXPECT_EQ(calls[0], (call{n > 0 ? n : 0, 0, 0, 0, 0, 0, 0, 3})) << n;
    }
}

TEST_F(ClassicV21, NonCyclicSlicesAreOneIncrementCall) {
    EXPECT_EQ(run(host_slices(false, 5, 5, 5, 2, 3, 7, -1, 1, 2)), (std::vector<call>{{5, 2, 3, 7, -1, 1, 2, 3}}));
    EXPECT_EQ(run(host_slices(false, 0, 5, 0)), (std::vector<call>{{0, 0, 1, 0, 1, 0, 1, 3}}));
}

struct cyclic_case {
    const char* what;
    std::int64_t s0, s1, count;
    std::vector<call> calls;
};

TEST_F(ClassicV21, CyclicRowsBroadcastOneElementOfA) {
    const cyclic_case cases[] = {
        {"2x3 into 5", 2, 3, 5, {{3, 0, 0, 0, 1, 0, 1, 3}, {2, 1, 0, 0, 1, 3, 1, 3}}},
        {"3x2 into 5", 3, 2, 5, {{2, 0, 0, 0, 1, 0, 1, 3}, {2, 1, 0, 0, 1, 2, 1, 3}, {1, 2, 0, 0, 1, 4, 1, 3}}},
        {"2x3 into 6", 2, 3, 6, {{3, 0, 0, 0, 1, 0, 1, 3}, {3, 1, 0, 0, 1, 3, 1, 3}, {0, 0, 0, 0, 1, 6, 1, 3}}},
        {"2x3 into 13",
         2,
         3,
         13,
         {{3, 0, 0, 0, 1, 0, 1, 3},
          {3, 1, 0, 0, 1, 3, 1, 3},
          {3, 0, 0, 0, 1, 6, 1, 3},
          {3, 1, 0, 0, 1, 9, 1, 3},
          {1, 0, 0, 0, 1, 12, 1, 3}}},
        {"3x1 into 3",
         3,
         1,
         3,
         {{1, 0, 0, 0, 1, 0, 1, 3}, {1, 1, 0, 0, 1, 1, 1, 3}, {1, 2, 0, 0, 1, 2, 1, 3}, {0, 0, 0, 0, 1, 3, 1, 3}}},
    };
    for (const cyclic_case& c : cases) {
        EXPECT_EQ(run(host_slices(true, c.s0, c.s1, c.count)), c.calls) << c.what;
    }
}

TEST_F(ClassicV21, CyclicRowsFollowStartsAndStrides) {
    // a's stride moves the broadcast element from row to row (elements 1, 3, 5);
    // b's stride is passed unchanged; y's offsets grow by stride x s1.
    EXPECT_EQ(run(host_slices(true, 3, 2, 7, 1, 2, 9, -2, 4, 3)),
              (std::vector<call>{{2, 1, 0, 9, -2, 4, 3, 3},
                                 {2, 3, 0, 9, -2, 10, 3, 3},
                                 {2, 5, 0, 9, -2, 16, 3, 3},
                                 {1, 1, 0, 9, -2, 22, 3, 3}}));
}

// A handler that is active arms the classic callback once around all calls
// and adds the callback bit to each call's mode.
class counting_handler : public detail::classic_error_handler {
public:
    int action(_DefTrxErrorContext*) override { return 0; }
};

TEST_F(ClassicV21, ActiveHandlerArmsAroundTheWholeEvaluation) {
    counting_handler h;
    auto r = host_slices(true, 2, 3, 5);
    r.mode = 3;
    r.eh = &h;
    h.active = false;
    for (const call& c : run(r)) EXPECT_EQ(c.mode, 3);
    h.active = true;
    std::vector<bool> armed;
    r.eval(classic::typed_vxx<float, float>::increment2_fn(
        [&](long long, const float*, long long, const float*, long long, float*, long long, long long m) {
            TrxErrorCallBack cb = vm_test::installed_classic_callback();
            armed.push_back(cb != nullptr && m == 4099);
        }));
    EXPECT_EQ(armed, (std::vector<bool>{true, true}));
    EXPECT_EQ(trxSetErrorCallBack(nullptr), nullptr);
}

} // namespace
