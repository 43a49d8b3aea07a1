// Bad arguments through the public overloads: slices that select nothing,
// null data pointers and slices beyond 64-bit indices are reported (thrown,
// or status 0x100 when quiet) and touch no element.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <veld/crux/vm.hpp>

#include "common/emulated_devices.hpp"
#include "common/message_of.hpp"

namespace {

namespace vm = veld::crux::vm;
using veld::crux::slice;
using mode = vm::enums::mode;
using status = vm::enums::status;
using vm_test::message_of;

enum class device { cpu, gpu, nofp64 };
enum class memory { usm, span, buffer };

sycl::queue queue_of(device d) {
    switch (d) {
    case device::gpu: return vm_test::pyxis_queue();
    case device::nofp64: return vm_test::no_fp64_queue();
    default: return vm_test::cpu_queue();
    }
}

constexpr float kUntouched = -7.0f;
constexpr std::size_t kLength = 32;

// The three arrays of a call, every element of y at a value no call writes.
struct arrays {
    std::vector<float> a = std::vector<float>(kLength, -1.5f);
    std::vector<float> b = std::vector<float>(kLength, 2.0f);
    std::vector<float> y = std::vector<float>(kLength, kUntouched);
    bool y_untouched() const { return y == std::vector<float>(kLength, kUntouched); }
};

// abs (one input) or add (two inputs, b's slice used) in a slice form.
void call_sliced(sycl::queue& q, memory m, bool two, arrays& v, slice sa, slice sb, slice sy, mode md) {
    if (m == memory::buffer) {
        sycl::buffer<float, 1> ba(v.a.data(), sycl::range<1>(kLength));
        sycl::buffer<float, 1> bb(v.b.data(), sycl::range<1>(kLength));
        sycl::buffer<float, 1> by(v.y.data(), sycl::range<1>(kLength));
        if (two) vm::add(q, ba, sa, bb, sb, by, sy, md);
        else vm::abs(q, ba, sa, by, sy, md);
        return;
    }
    if (m == memory::span) {
        const sycl::span<const float> a(v.a.data(), kLength), b(v.b.data(), kLength);
        const sycl::span<float> y(v.y.data(), kLength);
        if (two) vm::add(q, a, sa, b, sb, y, sy, {}, md).wait();
        else vm::abs(q, a, sa, y, sy, {}, md).wait();
        return;
    }
    if (two) vm::add(q, v.a.data(), sa, v.b.data(), sb, v.y.data(), sy, {}, md).wait();
    else vm::abs(q, v.a.data(), sa, v.y.data(), sy, {}, md).wait();
}

struct empty_slice_case {
    const char* what;
    device dev;
    memory mem;
    bool two;
    slice a, b, y;
    mode treatment;
};

// A slice of size 0 or below, or one whose last index is negative, selects
// nothing under every treatment, on every path and argument form.
TEST(BadSlices, EmptySlicesAreReportedAndTouchNothing) {
    const empty_slice_case cases[] = {
        {"negative output size, minimum, buffers", device::cpu, memory::buffer, false, {0, 5, 1}, {}, {100, -1, 1},
         mode::slice_minimum},
        {"negative input size, minimum, GPU buffers", device::gpu, memory::buffer, false, {100, -1, 1}, {},
         {0, 5, 1}, mode::slice_minimum},
        {"negative output size, cyclic, no fp64", device::nofp64, memory::span, false, {0, 5, 1}, {}, {3, -1, 1},
         mode::slice_cyclic},
        {"negative output size, stride 0, cyclic", device::nofp64, memory::span, false, {0, 5, 1}, {}, {8, -2, 0},
         mode::slice_cyclic},
        {"negative sizes, two inputs, cyclic", device::cpu, memory::span, true, {-4, -1, -4}, {8, 24, 0},
         {23, -1, 4}, mode::slice_cyclic},
        {"negative output size, minimum, USM", device::cpu, memory::usm, false, {0, 5, 1}, {}, {3, -1, 1},
         mode::slice_minimum},
        {"size 0 input, GPU USM", device::gpu, memory::usm, false, {0, 0, 1}, {}, {0, 5, 1}, mode::slice_normal},
        {"negative last index", device::cpu, memory::span, false, {3, 5, -1}, {}, {0, 5, 1}, mode::slice_normal},
        {"negative second input, GPU buffers", device::gpu, memory::buffer, true, {0, 4, 1}, {0, -3, 2},
         {0, 4, 1}, mode::slice_minimum},
        {"negative output, two inputs, cyclic, no fp64", device::nofp64, memory::usm, true, {0, 5, 1}, {0, 5, 1},
         {5, -5, -1}, mode::slice_cyclic},
        {"negative output size, cyclic, GPU USM", device::gpu, memory::usm, false, {0, 5, 1}, {}, {31, -3, 1},
         mode::slice_cyclic},
    };
    for (const empty_slice_case& c : cases) {
        SCOPED_TRACE(c.what);
        sycl::queue q = queue_of(c.dev);
        const std::string f = c.two ? "add" : "abs";
        arrays thrown;
        EXPECT_EQ(message_of([&] { call_sliced(q, c.mem, c.two, thrown, c.a, c.b, c.y, c.treatment); }),
                  "veld::crux::VM::" + f + ": invalid argument: slice(s) is/are empty");
        EXPECT_TRUE(thrown.y_untouched());

        arrays quiet;
        vm::clear_status(q);
        call_sliced(q, c.mem, c.two, quiet, c.a, c.b, c.y, c.treatment | mode::badarg_quiet);
        EXPECT_EQ(vm::clear_status(q), status::not_computed);
        EXPECT_TRUE(quiet.y_untouched());
    }
}

// Slices whose indices or extents leave the signed 64-bit range cannot be
// addressed: reported like a slice reaching outside a known length.
TEST(BadSlices, SlicesBeyondSixtyFourBitIndicesAreRejected) {
    const std::int64_t big = std::int64_t(1) << 62;
    const struct {
        slice a, y;
    } cases[] = {
        {{0, 3, big}, {0, 3, 1}},          // last input index 2^63
        {{0, 1, 1}, {INT64_MAX, 1, 1}},    // output extent 2^63
        {{INT64_MAX, 1, -1}, {0, 1, 1}},   // input extent 2^63
        {{-big, 3, big}, {0, 3, 1}},       // offsets up to 2^63 from the start
    };
    for (device d : {device::cpu, device::gpu}) {
        sycl::queue q = queue_of(d);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.a.start << "," << c.a.stride << " / " << c.y.start);
            arrays v;
            EXPECT_EQ(message_of([&] { call_sliced(q, memory::usm, false, v, c.a, {}, c.y, mode::not_defined); }),
                      "veld::crux::vm::abs: invalid argument: insufficient length of arguments");
            vm::clear_status(q);
            call_sliced(q, memory::usm, false, v, c.a, {}, c.y, mode::badarg_quiet);
            EXPECT_EQ(vm::clear_status(q), status::not_computed);
            EXPECT_TRUE(v.y_untouched());
        }
    }
}

struct null_case {
    const char* what;
    int null_arg; // 0 a, 1 b (add), 2 y, 3 status array (exp)
    bool sliced;
    bool two;
};

// A null USM input, output or status array with elements to compute fails
// the record's check; with nothing to compute it stays valid.
TEST(NullPointers, RejectedWhenElementsAreComputed) {
    const null_case cases[] = {
        {"null input", 0, false, false},        {"null output", 2, false, false},
        {"null status array", 3, false, false}, {"null sliced input", 0, true, false},
        {"null sliced output", 2, true, false}, {"null second input", 1, false, true},
        {"null sliced first input", 0, true, true},
    };
    for (device d : {device::cpu, device::gpu, device::nofp64}) {
        sycl::queue q = queue_of(d);
        for (const null_case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << " device " << int(d));
            std::vector<float> a(8, 1.0f), b(8, 1.0f), y(8, kUntouched);
            std::vector<status> st(8, status(0x55));
            auto run = [&](std::int64_t n, mode md) {
                const float* pa = c.null_arg == 0 ? nullptr : a.data();
                const float* pb = c.null_arg == 1 ? nullptr : b.data();
                float* py = c.null_arg == 2 ? nullptr : y.data();
                status* ps = c.null_arg == 3 ? nullptr : st.data();
                const vm::detail::error_handler<float> eh(ps, 8);
                const slice s{0, n, 1};
                if (c.two && c.sliced) vm::add(q, pa, s, pb, s, py, s, {}, md).wait();
                else if (c.two) vm::add(q, n, pa, pb, py, {}, md).wait();
                else if (c.sliced) vm::exp(q, pa, s, py, s, {}, md, eh).wait();
                else vm::exp(q, n, pa, py, {}, md, eh).wait();
            };
            const std::string f = c.two ? "add" : "exp";
            EXPECT_EQ(message_of([&] { run(8, mode::not_defined); }),
                      "veld::crux::vm::" + f + ": invalid argument: null pointer in arguments");
            vm::clear_status(q);
            run(8, mode::badarg_quiet);
            EXPECT_EQ(vm::clear_status(q), status::not_computed);
            EXPECT_EQ(y, std::vector<float>(8, kUntouched));
            EXPECT_EQ(st, std::vector<status>(8, status(0x55)));
            if (!c.sliced) {
                // Nothing to compute: valid, nothing reported.
                EXPECT_NO_THROW(run(0, mode::not_defined));
                EXPECT_EQ(vm::clear_status(q), status(0));
            }
        }
    }
    // Spans of no elements may have a null data pointer.
    sycl::queue q = vm_test::cpu_queue();
    EXPECT_NO_THROW(vm::abs(q, sycl::span<const float>(), sycl::span<float>()).wait());
    EXPECT_EQ(vm::clear_status(q), status(0));
}

} // namespace
