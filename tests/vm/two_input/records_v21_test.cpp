// Two-input call records: leaves, checks and the two-input index map in its
// three slice treatments.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include <veld/crux/vm.hpp>

#include "records/input.hpp"
#include "common/message_of.hpp"

namespace {

namespace vm = veld::crux::vm;
namespace detail = vm::detail;
using mode = vm::enums::mode;
using veld::crux::slice;
using strider21 = detail::strider<2, 1>;

using vm_test::message_of;

class RecordsV21 : public ::testing::Test {
protected:
    // A USM slice record of add with the given slices and mode word.
    strider21 strided(slice a, slice b, slice y, std::uint32_t m) {
        detail::input::usm::strided::v21<float, float> r;
        r.set_common("add", q, std::vector<sycl::event>{}, mode(m));
        r.in_ptrs = {x, x};
        r.out_ptrs = {x};
        r.in_slices = {a, b};
        r.out_slices = {y};
        return r.get_strider<2, 1>();
    }
    std::string strided_message(slice a, slice b, slice y, std::uint32_t m) {
        return message_of([&] { strided(a, b, y, m); });
    }
    sycl::queue q{sycl::cpu_selector_v};
    float x[64] = {};
};

TEST_F(RecordsV21, LeavesArePolymorphicTypedRecords) {
    detail::input::usm::linear::v21<double, double> u;
    detail::input::buffer::strided::v21<std::complex<float>, std::complex<float>> b;
    const detail::input::vxx& ru = u;
    const detail::input::vxx& rb = b;
    EXPECT_EQ(std::uint64_t(ru.get_prec()), 0x800000000u);
    EXPECT_EQ(std::uint64_t(rb.get_prec()), 0x1000000000u);
    EXPECT_EQ(std::uint64_t(detail::input::usm::strided::v21<sycl::half, sycl::half>{}.get_prec()), 0x100000000u);
    EXPECT_EQ(std::uint64_t(detail::input::buffer::linear::v21<std::complex<double>, std::complex<double>>{}
                                .get_prec()),
              0x1800000000u);
    // The two kinds are told apart by their dynamic type.
    EXPECT_EQ((dynamic_cast<const detail::input::usm::linear::v11<double, double>*>(&ru)), nullptr);
    EXPECT_NE((dynamic_cast<const detail::input::usm::linear::v21<double, double>*>(&ru)), nullptr);
}

TEST_F(RecordsV21, LinearStriderWalksAllThreeTogether) {
    detail::input::usm::linear::v21<float, float> r;
    r.set_common("add", q, 7, std::vector<sycl::event>{}, mode(0));
    const strider21 s = r.get_strider<2, 1>();
    EXPECT_FALSE(s.cyclic);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(s.divisor[k], 1);
        EXPECT_EQ(s.in_size[k], 7);
        EXPECT_EQ(s.in_start[k], 0);
        EXPECT_EQ(s.in_stride[k], 1);
        EXPECT_EQ(s.in_extent[k], 7);
    }
    EXPECT_EQ(s.out_start[0], 0);
    EXPECT_EQ(s.out_stride[0], 1);
    EXPECT_EQ(s.out_extent[0], 7);
    EXPECT_EQ(s.neval, 7);
    // The extra entries stay 0.
    EXPECT_EQ(s.divisor[2], 0);
    EXPECT_EQ(s.in_size[2], 0);
    EXPECT_EQ(s.in_stride[2], 0);
    EXPECT_EQ(s.in_extent[2], 0);
    EXPECT_EQ(s.out_stride[1], 0);
    EXPECT_EQ(s.out_extent[1], 0);
}

TEST_F(RecordsV21, SpanCountIsTheShortestSpan) {
    float a[10], b[8], y[9];
    detail::input::usm::linear::v21<float, float> r;
    r.set_common("add", q, std::vector<sycl::event>{}, mode(0));
    r.set_in(sycl::span<const float>(a, 10));
    r.set_in(sycl::span<const float>(b, 8));
    r.set_out(sycl::span<float>(y, 9));
    EXPECT_EQ((r.get_strider<2, 1>().neval), 8);
    EXPECT_TRUE(r.check(true));
}

TEST_F(RecordsV21, BufferCountAgainstTheShortestBuffer) {
    sycl::buffer<float, 1> a{sycl::range<1>(16)}, b{sycl::range<1>(10)}, y{sycl::range<1>(16)};
    detail::input::buffer::linear::v21<float, float> r;
    r.set_common("add", q, 12, mode(0));
    r.set_in(a);
    r.set_in(b);
    r.set_out(y);
    EXPECT_FALSE(r.check(false));
    EXPECT_EQ(message_of([&] { r.check(true); }), "veld::crux::vm::add: invalid argument: insufficient length of arguments");
    r.n = 10;
    EXPECT_TRUE(r.check(true));
    r.n = -1;
    EXPECT_FALSE(r.check(false));
    EXPECT_EQ(message_of([&] { r.check(true); }), "veld::crux::vm::add: invalid argument: negative length");
    r.queue = nullptr;
    EXPECT_EQ(message_of([&] { r.check(false); }), "Novax::vm::detail::input::add: q is nullptr");
}

TEST_F(RecordsV21, SliceNumberMustMatchTheKind) {
    detail::input::usm::strided::v21<float, float> r;
    r.set_common("add", q, std::vector<sycl::event>{}, mode::badarg_quiet);
    r.in_slices = {slice{0, 3, 1}, slice{0, 3, 1}};
    EXPECT_EQ(message_of([&] { r.get_strider<2, 1>(); }), "Novax::VM::add: slice number different from template");
    r.in_slices = {slice{0, 3, 1}};
    r.out_slices = {slice{0, 3, 1}};
    EXPECT_EQ(message_of([&] { r.get_strider<2, 1>(); }), "Novax::VM::add: slice number different from template");
}

TEST_F(RecordsV21, SliceErrorsThrowOrComputeNothing) {
    const std::uint32_t normal = 0x1000, minimum = 0x2000, cyclic = 0x4000, quiet = 0x20000;
    EXPECT_EQ(strided_message({0, 5, 1}, {0, 5, 1}, {0, 4, 1}, normal),
              "veld::crux::VM::add: invalid argument: different slice sizes in slice_normal mode");
    EXPECT_EQ(strided({0, 5, 1}, {0, 5, 1}, {0, 4, 1}, normal | quiet).neval, 0);
    EXPECT_EQ(strided({0, 5, 1}, {0, 5, 1}, {0, 4, 1}, minimum).neval, 4);
    // An unknown slice field (0x3000) counts like minimum.
    EXPECT_EQ(strided({0, 6, 1}, {0, 5, 1}, {0, 7, 1}, 0x3000).neval, 5);
    // A descending slice is usable while its last index is not negative.
    EXPECT_EQ(strided({4, 5, -1}, {0, 5, 1}, {0, 5, 1}, normal).in_extent[0], 5);
    EXPECT_EQ(strided_message({0, 5, 1}, {3, 5, -1}, {0, 5, 1}, normal),
              "veld::crux::VM::add: invalid argument: slice(s) is/are empty");
    EXPECT_EQ(strided({0, 5, 1}, {3, 5, -1}, {0, 5, 1}, normal | quiet).neval, 0);
    EXPECT_EQ(strided_message({0, 0, 1}, {0, 5, 1}, {0, 5, 1}, minimum),
              "veld::crux::VM::add: invalid argument: slice(s) is/are empty");
    const strider21 empty_cyclic = strided({0, 3, 1}, {0, 0, 1}, {0, 6, 1}, cyclic | quiet);
    EXPECT_EQ(empty_cyclic.neval, 0);
    EXPECT_FALSE(empty_cyclic.cyclic);
    EXPECT_EQ(empty_cyclic.divisor[0], 1);
    EXPECT_EQ(empty_cyclic.divisor[1], 1);
}

TEST_F(RecordsV21, ExtentsReachTheFarthestElement) {
    const strider21 s = strided({0, 3, 1}, {0, 3, 1}, {1, 3, 2}, 0x1000);
    EXPECT_EQ(s.in_extent[0], 3);
    EXPECT_EQ(s.in_extent[1], 3);
    EXPECT_EQ(s.out_extent[0], 6);
    EXPECT_EQ(s.neval, 3);
    EXPECT_EQ(s.out_start[0], 1);
    EXPECT_EQ(s.out_stride[0], 2);
    // In minimum mode each extent covers only the elements the count reaches.
    const strider21 m = strided({2, 9, 3}, {0, 4, 1}, {0, 5, 1}, 0x2000);
    EXPECT_EQ(m.neval, 4);
    EXPECT_EQ(m.in_extent[0], 2 + 3 * 3 + 1);
    EXPECT_EQ(m.in_extent[1], 4);
    EXPECT_EQ(m.out_extent[0], 4);
}

// Reads the element pairs the strider gives, as a kernel does.
std::vector<std::pair<std::int64_t, std::int64_t>> pairs_of(const strider21& s) {
    std::vector<std::pair<std::int64_t, std::int64_t>> p;
    for (std::int64_t i = 0; i < s.neval; ++i) {
        std::int64_t idx[2];
        for (int k = 0; k < 2; ++k) {
            const std::uint64_t j = (std::uint64_t(i) / std::uint64_t(s.divisor[k])) % std::uint64_t(s.in_size[k]);
            idx[k] = s.in_start[k] + std::int64_t(j) * s.in_stride[k];
        }
        p.emplace_back(idx[0], idx[1]);
    }
    return p;
}

TEST_F(RecordsV21, CyclicPairsEveryElementOfAWithEveryElementOfB) {
    using pairs = std::vector<std::pair<std::int64_t, std::int64_t>>;
    const strider21 s6 = strided({0, 2, 1}, {0, 3, 1}, {0, 6, 1}, 0x4000);
    EXPECT_TRUE(s6.cyclic);
    EXPECT_EQ(s6.divisor[0], 3);
    EXPECT_EQ(s6.divisor[1], 1);
    EXPECT_EQ(s6.neval, 6);
    EXPECT_EQ(pairs_of(s6), (pairs{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}));
    EXPECT_EQ(pairs_of(strided({0, 2, 1}, {0, 3, 1}, {0, 8, 1}, 0x4000)),
              (pairs{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {0, 0}, {0, 1}}));
    EXPECT_EQ(pairs_of(strided({0, 2, 1}, {0, 3, 1}, {0, 4, 1}, 0x4000)), (pairs{{0, 0}, {0, 1}, {0, 2}, {1, 0}}));
    // Starts and strides of the inputs apply to the cyclic indices.
    EXPECT_EQ(pairs_of(strided({5, 2, -2}, {1, 2, 3}, {0, 4, 1}, 0x4000)), (pairs{{5, 1}, {5, 4}, {3, 1}, {3, 4}}));
}

TEST_F(RecordsV21, CyclicPeriodMustBeRepresentable) {
    const std::int64_t big_a = std::int64_t(1) << 33, big_b = std::int64_t(1) << 32;
    EXPECT_EQ(strided_message({0, big_a, 0}, {0, big_b, 0}, {0, 4, 1}, 0x4000), "overflow on divisor calculation");
    // Also under the quiet setting: this is not a bad argument of the caller.
    EXPECT_EQ(strided_message({0, big_a, 0}, {0, big_b, 0}, {0, 4, 1}, 0x4000 | 0x20000),
              "overflow on divisor calculation");
    EXPECT_EQ(strided({0, std::int64_t(1) << 31, 0}, {0, big_b, 0}, {0, 4, 1}, 0x4000).neval, 4);
    // Products that wrap to a value not below |b| are caught too; the
    // largest representable period is accepted.
    struct sizes {
        std::int64_t a, b;
        bool overflows;
    };
    const std::int64_t two32 = std::int64_t(1) << 32;
    for (const sizes& c : {sizes{two32 + 1, two32, true}, sizes{two32, two32 + 1, true}, sizes{two32, two32, true},
                           sizes{two32 - 1, two32 + 1, false}, sizes{two32 + 1, two32 - 1, false}}) {
        SCOPED_TRACE(std::to_string(c.a) + " x " + std::to_string(c.b));
        if (c.overflows)
            EXPECT_EQ(strided_message({0, c.a, 0}, {0, c.b, 0}, {0, 4, 1}, 0x4000), "overflow on divisor calculation");
        else
            EXPECT_EQ(strided({0, c.a, 0}, {0, c.b, 0}, {0, 4, 1}, 0x4000).neval, 4);
    }
}

// The one-input index map is unchanged by the shared code: a single divisor
// of 1 and no period test in cyclic mode.
TEST_F(RecordsV21, OneInputMapKeepsItsCyclicRule) {
    detail::input::usm::strided::v11<float, float> r;
    r.set_common("abs", q, std::vector<sycl::event>{}, mode(0x4000));
    r.in_slices = {slice{0, std::int64_t(1) << 40, 0}};
    r.out_slices = {slice{0, 5, 1}};
    const detail::strider<1, 1> s = r.get_strider<1, 1>();
    EXPECT_TRUE(s.cyclic);
    EXPECT_EQ(s.divisor[0], 1);
    EXPECT_EQ(s.neval, 5);
}

} // namespace
