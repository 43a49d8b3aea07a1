// Classic-interface records: builders, indexed reads, contiguous and
// chunked evaluation.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <veld/crux/vm.hpp>

#include "records/classic_input.hpp"
#include "common/message_of.hpp"

namespace {

namespace detail = veld::crux::vm::detail;
namespace classic = detail::classic::input;

struct call {
    long long n;
    std::ptrdiff_t a_off;
    long long inca;
    std::ptrdiff_t y_off;
    long long incy;
    long long mode;
    bool operator==(const call&) const = default;
};

using vm_test::message_of;

struct chunk_case {
    const char* what;
    veld::crux::slice in, out;
    std::int64_t neval;
    std::vector<call> expected;
};

TEST(ClassicRecords, ChunkedEvaluation) {
    static float a[64];
    static float y[64];
    const chunk_case cases[] = {
        {"equal sizes", {0, 10, 1}, {0, 10, 3}, 10, {{10, 0, 1, 0, 3, 2}, {0, 0, 1, 30, 3, 2}}},
        {"cyclic 4 into 10", {0, 4, 1}, {0, 10, 1}, 10, {{4, 0, 1, 0, 1, 2}, {4, 0, 1, 4, 1, 2}, {2, 0, 1, 8, 1, 2}}},
        {"cyclic 4 into 8", {0, 4, 1}, {0, 8, 1}, 8, {{4, 0, 1, 0, 1, 2}, {4, 0, 1, 4, 1, 2}, {0, 0, 1, 8, 1, 2}}},
        {"minimum 7 into 5", {0, 7, 1}, {0, 5, 1}, 5, {{5, 0, 1, 0, 1, 2}}},
        {"cyclic example", {2, 3, 1}, {0, 8, 2}, 8, {{3, 2, 1, 0, 2, 2}, {3, 2, 1, 6, 2, 2}, {2, 2, 1, 12, 2, 2}}},
        {"negative stride", {9, 10, -1}, {0, 10, 1}, 10, {{10, 9, -1, 0, 1, 2}, {0, 9, -1, 10, 1, 2}}},
        {"count 0", {0, 5, 1}, {0, 3, 1}, 0, {{0, 0, 1, 0, 1, 2}}},
        {"empty input slice ends", {0, 0, 1}, {0, 3, 1}, 0, {{0, 0, 1, 0, 1, 2}}},
    };
    for (const chunk_case& c : cases) {
        detail::strider<1, 1> s;
        s.in_start[0] = c.in.start;
        s.in_size[0] = c.in.size;
        s.in_stride[0] = c.in.stride;
        s.out_start[0] = c.out.start;
        s.out_stride[0] = c.out.stride;
        s.neval = c.neval;
        auto rec = classic::make_v11<float, float>("abs", s, a, y, 2L, static_cast<detail::classic_error_handler*>(nullptr));
        EXPECT_FALSE(rec.is_strided());
        EXPECT_EQ(rec.n, 0);
        std::vector<call> calls;
        rec.eval([&](long long n, const float* pa, long long inca, float* py, long long incy, long long m) {
            calls.push_back({n, pa - a, inca, py - y, incy, m});
        });
        EXPECT_EQ(calls, c.expected) << c.what;
    }
}

TEST(ClassicRecords, ContiguousEvaluation) {
    float a[4] = {}, y[4] = {};
    std::vector<long long> counts;
    auto f = [&](long long n, const float* pa, float* py, long long m) {
        EXPECT_EQ(pa, a);
        EXPECT_EQ(py, y);
        EXPECT_EQ(m, 3);
        counts.push_back(n);
    };
    auto rec = classic::make_v11<float, float>("abs", 4L, a, y, 3L, static_cast<detail::classic_error_handler*>(nullptr));
    rec.eval(f);
    auto neg = classic::make_v11<float, float>("abs", -5L, a, y, 3L, static_cast<detail::classic_error_handler*>(nullptr));
    neg.eval(f);
    EXPECT_EQ(counts, (std::vector<long long>{4, 0}));
    EXPECT_FALSE(neg.check(false));
    EXPECT_EQ(message_of([&] { neg.check(true); }),
              "veld::crux::VM::abs: invalid argument: negative length for classic call");
    EXPECT_TRUE(rec.check(true));
}

TEST(ClassicRecords, OpenMpFormsAndIndexedReads) {
    double a[2], y[2];
    int interop = 0;
    auto lin = classic::make_v11<double, double>("abs", -3L, a, y, 7L, static_cast<void*>(&interop));
    EXPECT_EQ(lin.n, -3);
    EXPECT_EQ(lin.interop, &interop);
    EXPECT_EQ(lin.eh, nullptr);
    EXPECT_FALSE(lin.is_strided());
    auto inc = classic::make_v11<double, double>("abs", 2L, a, 1L, y, 1L, 7L, static_cast<void*>(&interop));
    EXPECT_TRUE(inc.is_strided());
    EXPECT_EQ(inc.get_stride_in(0), 1);
    EXPECT_EQ(inc.get_ptr_out(0), y);

    EXPECT_EQ(message_of([&] { lin.get_ptr_in(1); }),
              "Novax::vm::detail::classic::input::abs:ptr_in: index of input is too large");
    EXPECT_EQ(message_of([&] { lin.get_ptr_in(-1); }),
              "Novax::vm::detail::classic::input::abs:ptr_in: index of input is too large");
    EXPECT_EQ(message_of([&] { lin.get_constant(0); }),
              "Novax::vm::detail::classic::input::abs:c_in: index of constant is too large");

    classic::strided::v11<double, double> empty;
    empty.name = "exp";
    empty.ptr_in = {a};
    empty.ptr_out = {y};
    empty.i_size = {1};
    int called = 0;
    EXPECT_EQ(message_of([&] {
                  empty.eval([&](long long, const double*, long long, double*, long long, long long) { ++called; });
              }),
              "Novax::vm::detail::classic::input::exp:o_size: index of output is too large");
    EXPECT_EQ(called, 0);
}

TEST(ClassicRecords, EveryIndexedReadNamesItsField) {
    classic::strided::v11<float, float> empty;
    empty.name = "abs";
    const std::pair<std::function<void()>, const char*> rows[] = {
        {[&] { empty.get_ptr_in(0); }, "ptr_in: index of input is too large"},
        {[&] { empty.get_ptr_out(0); }, "ptr_out: index of output is too large"},
        {[&] { empty.get_stride_in(0); }, "stride_in: index of input is too large"},
        {[&] { empty.get_stride_out(0); }, "stride_out: index of output is too large"},
        {[&] { empty.get_constant(0); }, "c_in: index of constant is too large"},
        {[&] { empty.get_i_start(0); }, "i_start: index of input is too large"},
        {[&] { empty.get_i_size(0); }, "i_size: index of input is too large"},
        {[&] { empty.get_i_stride(0); }, "i_stride: index of input is too large"},
        {[&] { empty.get_o_start(0); }, "o_start: index of output is too large"},
        {[&] { empty.get_o_size(0); }, "o_size: index of output is too large"},
        {[&] { empty.get_o_stride(0); }, "o_stride: index of output is too large"},
    };
    for (const auto& [read, text] : rows) {
        EXPECT_EQ(message_of(read), std::string("Novax::vm::detail::classic::input::abs:") + text);
    }
}

} // namespace
