// Call records: mode merge, checks, element counts and the index map.
#include <gtest/gtest.h>

#include <veld/crux/vm.hpp>

#include "records/input.hpp"
#include "common/message_of.hpp"

namespace {

namespace vm = veld::crux::vm;
namespace detail = vm::detail;
using mode = vm::enums::mode;
using veld::crux::slice;
template <typename Tin, typename Tout>
using usm_lin = detail::input::usm::linear::v11<Tin, Tout>;
template <typename Tin, typename Tout>
using usm_str = detail::input::usm::strided::v11<Tin, Tout>;
template <typename Tin, typename Tout>
using buf_lin = detail::input::buffer::linear::v11<Tin, Tout>;

class Records : public ::testing::Test {
protected:
    sycl::queue q{sycl::cpu_selector_v};
};

using vm_test::message_of;

TEST_F(Records, ModeMergedOverQueueMode) {
    sycl::queue fresh{q.get_context(), q.get_device()};
    usm_lin<float, float> r;
    r.set_common("abs", fresh, 3, mode(0x2000F));
    EXPECT_EQ(r.mode, mode(0x182120F));
    vm::set_mode(fresh, mode::slice_cyclic);
    r.set_common("abs", fresh, 3, mode(0x8000));
    EXPECT_EQ(r.mode, mode(0x1814204));
    EXPECT_EQ(r.name, "abs");
    EXPECT_EQ(r.queue, &fresh);
    EXPECT_EQ(r.n, 3);
}

TEST_F(Records, PrecisionFollowsInput) {
    EXPECT_EQ(std::uint64_t(usm_lin<sycl::half, sycl::half>{}.get_prec()), 0x100000000u);
    EXPECT_EQ(std::uint64_t(usm_lin<float, float>{}.get_prec()), 0x400000000u);
    EXPECT_EQ(std::uint64_t(usm_lin<double, double>{}.get_prec()), 0x800000000u);
    EXPECT_EQ(std::uint64_t(usm_lin<std::complex<float>, float>{}.get_prec()), 0x1000000000u);
    EXPECT_EQ(std::uint64_t(usm_lin<std::complex<double>, double>{}.get_prec()), 0x1800000000u);
    EXPECT_EQ(std::uint64_t(usm_lin<std::complex<double>, std::complex<double>>{}.get_prec()), 0x1800000000u);
    EXPECT_EQ(std::uint64_t(detail::input::vxx{}.get_prec()), 0xFF00000000u);
}

TEST_F(Records, ChecksAndMessages) {
    usm_lin<float, float> neg;
    neg.set_common("exp", q, -1, mode(0));
    EXPECT_EQ(message_of([&] { neg.check(true); }), "veld::crux::vm::exp: invalid argument: negative length");
    EXPECT_FALSE(neg.check(false));

    usm_lin<float, float> zero;
    zero.set_common("abs", q, 0, mode(0));
    EXPECT_TRUE(zero.check(true));
    EXPECT_EQ(zero.get_neval(), 0);

    sycl::buffer<float, 1> b8{sycl::range<1>(8)}, b10{sycl::range<1>(10)}, b12{sycl::range<1>(12)};
    buf_lin<float, float> short_in;
    short_in.set_common("abs", q, 10, mode(0));
    short_in.set_in(b8);
    short_in.set_out(b10);
    EXPECT_EQ(message_of([&] { short_in.check(true); }),
              "veld::crux::vm::abs: invalid argument: insufficient length of arguments");
    EXPECT_FALSE(short_in.check(false));

    buf_lin<float, float> fits;
    fits.set_common("abs", q, 10, mode(0));
    fits.set_in(b10);
    fits.set_out(b12);
    EXPECT_TRUE(fits.check(true));
    EXPECT_EQ(fits.get_neval(), 10);

    buf_lin<float, float> by_length;
    by_length.set_common("abs", q, 0, mode(0));
    by_length.set_in(b12);
    by_length.set_out(b8);
    EXPECT_EQ(by_length.get_neval(), 8);

    usm_lin<float, float> no_queue;
    EXPECT_EQ(message_of([&] { no_queue.check(false); }), "Novax::vm::detail::input::: q is nullptr");
    no_queue.name = "exp";
    EXPECT_EQ(message_of([&] { no_queue.report_logic_error("usm: index of input is too large"); }),
              "Novax::vm::detail::input::exp: usm: index of input is too large");
}

TEST_F(Records, SpansRecordLengths) {
    std::vector<float> a(7), y(5);
    usm_lin<float, float> r;
    r.set_common("abs", q, std::vector<sycl::event>{}, mode(0));
    r.set_in(sycl::span<const float>(a.data(), a.size()));
    r.set_out(sycl::span<float>(y.data(), y.size()));
    EXPECT_EQ(r.n, 0);
    EXPECT_EQ(r.in_sizes, std::vector<std::uint64_t>{7});
    EXPECT_EQ(r.get_neval(), 5);
    EXPECT_TRUE(r.check(true));
}

TEST_F(Records, SliceOutsideKnownLengthFailsCheck) {
    std::vector<float> a(10), y(10);
    struct row {
        slice sa, sy;
        bool ok;
    };
    const row rows[] = {
        {{0, 10, 1}, {0, 10, 1}, true},
        {{9, 10, -1}, {0, 10, 1}, true},
        {{0, 6, 2}, {0, 6, 1}, false},   // last input index 10
        {{-2, 5, 1}, {0, 5, 1}, false},  // first input index negative
        {{0, 5, 1}, {6, 5, 1}, false},   // output reaches index 10
        {{0, 0, 1}, {0, 5, 1}, true},    // empty slices are the index map's to report
    };
    for (const row& r : rows) {
        usm_str<float, float> rec;
        rec.set_common("abs", q, std::vector<sycl::event>{}, mode(0));
        rec.set_in(sycl::span<const float>(a.data(), a.size()));
        rec.in_slices.push_back(r.sa);
        rec.set_out(sycl::span<float>(y.data(), y.size()));
        rec.out_slices.push_back(r.sy);
        EXPECT_EQ(rec.check(false), r.ok) << r.sa.start << "," << r.sa.size << "," << r.sa.stride;
    }
    // USM pointers have no known length: never checked.
    usm_str<float, float> usm;
    usm.set_common("abs", q, std::vector<sycl::event>{}, mode(0));
    usm.in_ptrs.push_back(a.data());
    usm.in_slices.push_back({0, 100, 1});
    usm.out_ptrs.push_back(y.data());
    usm.out_slices.push_back({0, 100, 1});
    EXPECT_TRUE(usm.check(true));
}

TEST_F(Records, StatusArrayMustCoverComputedElements) {
    std::vector<vm::enums::status> st(4);
    usm_lin<float, float> r;
    r.set_common("abs", q, 5, mode(0x20000));
    r.set_eh(detail::error_handler<float>(st.data(), 4));
    EXPECT_FALSE(r.check(false));
    r.set_eh(detail::error_handler<float>(st.data(), 1)); // one accumulated element: any count
    EXPECT_TRUE(r.check(false));
    r.n = 4;
    r.set_eh(detail::error_handler<float>(st.data(), 4));
    EXPECT_TRUE(r.check(true));
}

struct strider_case {
    std::uint32_t mode;
    slice a, y;
    std::int64_t neval, in_extent, out_extent, in_size;
    bool cyclic;
};

TEST_F(Records, StriderTreatments) {
    const strider_case cases[] = {
        {0x1000, {0, 10, 2}, {5, 10, 1}, 10, 19, 15, 10, false},
        {0x1000, {9, 10, -1}, {0, 10, 1}, 10, 10, 10, 10, false},
        {0x1000, {3, 5, 0}, {0, 5, 1}, 5, 4, 5, 5, false},
        {0x2000, {0, 10, 1}, {0, 8, 1}, 8, 8, 8, 10, false},
        {0x4000, {0, 3, 1}, {0, 10, 1}, 10, 3, 10, 3, true},
        {0x21000, {0, 10, 1}, {0, 8, 1}, 0, -9 + 10, 0 + 1 - 1, 10, false}, // quiet normal, unequal: count 0
    };
    for (const strider_case& c : cases) {
        usm_str<float, float> r;
        r.set_common("abs", q, std::vector<sycl::event>{}, mode(c.mode));
        r.in_slices.push_back(c.a);
        r.out_slices.push_back(c.y);
        const auto s = r.get_strider<1, 1>();
        EXPECT_EQ(s.neval, c.neval) << c.mode;
        EXPECT_EQ(s.cyclic, c.cyclic) << c.mode;
        EXPECT_EQ(s.in_size[0], c.in_size) << c.mode;
        EXPECT_EQ(s.divisor[0], 1);
        if (c.neval > 0) {
            EXPECT_EQ(s.in_extent[0], c.in_extent) << c.mode;
            EXPECT_EQ(s.out_extent[0], c.out_extent) << c.mode;
        }
    }
    usm_lin<float, float> lin;
    lin.set_common("abs", q, 100, mode(0));
    const auto s = lin.get_strider<1, 1>();
    EXPECT_EQ(s.neval, 100);
    EXPECT_EQ(s.in_extent[0], 100);
    EXPECT_EQ(s.out_extent[0], 100);
    EXPECT_EQ(s.in_stride[0], 1);
}

TEST_F(Records, StriderErrors) {
    auto make = [&](std::uint32_t m, std::vector<slice> in, std::vector<slice> out) {
        auto r = std::make_unique<usm_str<float, float>>();
        r->set_common("exp", q, std::vector<sycl::event>{}, mode(m));
        r->in_slices = in;
        r->out_slices = out;
        return r;
    };
    EXPECT_EQ(message_of([&] { make(0, {{0, 10, 1}}, {{0, 8, 1}})->get_strider<1, 1>(); }),
              "veld::crux::VM::exp: invalid argument: different slice sizes in slice_normal mode");
    EXPECT_EQ(message_of([&] { make(0, {{0, 0, 1}}, {{0, 8, 1}})->get_strider<1, 1>(); }),
              "veld::crux::VM::exp: invalid argument: slice(s) is/are empty");
    EXPECT_EQ(message_of([&] { make(0, {{0, 5, -1}}, {{0, 5, 1}})->get_strider<1, 1>(); }),
              "veld::crux::VM::exp: invalid argument: slice(s) is/are empty");
    EXPECT_EQ((make(0x20000, {{0, 5, -1}}, {{0, 5, 1}})->get_strider<1, 1>().neval), 0);
    EXPECT_EQ(message_of([&] { make(0x20000, {{0, 5, 1}, {0, 5, 1}}, {{0, 5, 1}})->get_strider<1, 1>(); }),
              "Novax::VM::exp: slice number different from template");
    EXPECT_EQ(message_of([&] { make(0x20000, {}, {{0, 5, 1}})->get_strider<1, 1>(); }),
              "Novax::VM::exp: slice number different from template");
}

} // namespace
