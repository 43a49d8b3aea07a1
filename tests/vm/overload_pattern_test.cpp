// The public overload pattern, instantiated here for a probe function that
// takes an error handler: every form builds the right leaf and fills it in
// the documented way.
#include <gtest/gtest.h>

#include <typeinfo>

#include <veld/crux/vm.hpp>

#include "core/global_state.hpp"
#include "records/public_overloads.hpp"

namespace {

struct seen_record {
    std::string leaf, name;
    std::int64_t n = 0;
    std::size_t deps = 0;
    std::uint32_t mode = 0;
    std::vector<veld::crux::slice> in_slices, out_slices;
    std::vector<std::uint64_t> in_sizes, out_sizes;
    std::size_t in_ptrs = 0, out_ptrs = 0, in_bufs = 0, out_bufs = 0;
    bool eh_enabled = false;
    std::int64_t eh_length = 0;
};
seen_record g_record;

} // namespace

namespace veld::crux::vm::detail {
sycl::event probe(const input::vxx& r) {
    using typed = input::typed_vxx<std::complex<double>, double>;
    const auto& t = dynamic_cast<const typed&>(r);
    g_record = {};
    if (dynamic_cast<const input::usm::linear::v11<std::complex<double>, double>*>(&r)) g_record.leaf = "usm linear";
    if (dynamic_cast<const input::usm::strided::v11<std::complex<double>, double>*>(&r)) g_record.leaf = "usm strided";
    if (dynamic_cast<const input::buffer::linear::v11<std::complex<double>, double>*>(&r)) g_record.leaf = "buffer linear";
    if (dynamic_cast<const input::buffer::strided::v11<std::complex<double>, double>*>(&r)) g_record.leaf = "buffer strided";
    g_record.name = r.name;
    g_record.n = r.n;
    g_record.deps = r.deps.size();
    g_record.mode = static_cast<std::uint32_t>(r.mode);
    g_record.in_slices = r.in_slices;
    g_record.out_slices = r.out_slices;
    g_record.in_sizes = r.in_sizes;
    g_record.out_sizes = r.out_sizes;
    g_record.in_ptrs = t.in_ptrs.size();
    g_record.out_ptrs = t.out_ptrs.size();
    g_record.in_bufs = t.in_bufs.size();
    g_record.out_bufs = t.out_bufs.size();
    g_record.eh_enabled = t.eh.enabled;
    g_record.eh_length = t.eh.status_length;
    return get_null_event();
}
} // namespace veld::crux::vm::detail

namespace veld::crux::vm {
CRUX_VM_DECLARE_V11_EH(probe, std::complex<double>, double)
CRUX_VM_DEFINE_V11_EH(probe, std::complex<double>, double)
} // namespace veld::crux::vm

namespace {

namespace vm = veld::crux::vm;
using veld::crux::slice;
using mode = vm::enums::mode;
using cd = std::complex<double>;

TEST(OverloadPattern, SixFormsFillTheirRecords) {
    sycl::queue q{sycl::cpu_selector_v};
    std::vector<cd> a(6);
    std::vector<double> y(4);
    std::vector<vm::enums::status> st(4);
    const vm::detail::error_handler<double> eh(st.data(), 4);
    sycl::buffer<cd, 1> ba{a.data(), sycl::range<1>(6)};
    sycl::buffer<double, 1> by{y.data(), sycl::range<1>(4)};
    const sycl::span<const cd> sa(a.data(), 6);
    const sycl::span<double> sy(y.data(), 4);
    const std::vector<sycl::event> deps = {vm::detail::get_null_event(), vm::detail::get_null_event()};
    const slice si{1, 2, 2}, so{0, 2, 1};

    vm::probe(q, 3, a.data(), y.data(), deps, mode::la, eh);
    EXPECT_EQ(g_record.leaf, "usm linear");
    EXPECT_EQ(g_record.name, "probe");
    EXPECT_EQ(g_record.n, 3);
    EXPECT_EQ(g_record.deps, 2u);
    EXPECT_EQ(g_record.mode, 0x181120Cu);
    EXPECT_EQ(g_record.in_ptrs + g_record.out_ptrs, 2u);
    EXPECT_TRUE(g_record.in_sizes.empty());
    EXPECT_TRUE(g_record.eh_enabled);
    EXPECT_EQ(g_record.eh_length, 4);

    vm::probe(q, 0, ba, by);
    EXPECT_EQ(g_record.leaf, "buffer linear");
    EXPECT_EQ(g_record.in_sizes, std::vector<std::uint64_t>{6});
    EXPECT_EQ(g_record.out_sizes, std::vector<std::uint64_t>{4});
    EXPECT_EQ(g_record.in_bufs + g_record.out_bufs, 2u);
    EXPECT_FALSE(g_record.eh_enabled); // the default handler is disabled
    EXPECT_EQ(g_record.mode, 0x1811204u);

    vm::probe(q, sa, sy, deps);
    EXPECT_EQ(g_record.leaf, "usm linear");
    EXPECT_EQ(g_record.n, 0);
    EXPECT_EQ(g_record.deps, 2u);
    EXPECT_EQ(g_record.in_sizes, std::vector<std::uint64_t>{6});

    vm::probe(q, a.data(), si, y.data(), so, deps, mode::slice_minimum, eh);
    EXPECT_EQ(g_record.leaf, "usm strided");
    EXPECT_EQ(g_record.in_slices.size(), 1u);
    EXPECT_EQ(g_record.in_slices[0].start, 1);
    EXPECT_EQ(g_record.out_slices[0].size, 2);
    EXPECT_EQ(g_record.mode, 0x1812204u);

    vm::probe(q, ba, si, by, so);
    EXPECT_EQ(g_record.leaf, "buffer strided");
    EXPECT_EQ(g_record.deps, 0u);
    EXPECT_EQ(g_record.in_slices[0].stride, 2);

    vm::probe(q, sa, si, sy, so, {}, mode(0), eh);
    EXPECT_EQ(g_record.leaf, "usm strided");
    EXPECT_EQ(g_record.in_sizes, std::vector<std::uint64_t>{6});
    EXPECT_EQ(g_record.out_sizes, std::vector<std::uint64_t>{4});
    EXPECT_TRUE(g_record.eh_enabled);
}

} // namespace
