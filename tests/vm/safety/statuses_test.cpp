// Statuses: the same positions in the caller's status array on the GPU and
// host paths, no status bit lost to a concurrent clear, and buffer calls
// without an error handler that neither block nor deadlock.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>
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

constexpr status kUnset = status(0x55);
constexpr float kOverflows = 200.0f; // exp overflows float: status 0x4

struct position_case {
    slice a, y;
    mode treatment;
};

// Input element k overflows for even k; element i of the call writes output
// position y.start + i * y.stride, and its status lands at that position.
std::vector<status> expected_statuses(const position_case& c, std::size_t length) {
    std::vector<status> st(length, kUnset);
    const bool cyclic = c.treatment == mode::slice_cyclic;
    for (std::int64_t i = 0; i < c.y.size; ++i) {
        const std::int64_t k = c.a.start + (cyclic ? i % c.a.size : i) * c.a.stride;
        if (k % 2 == 0) st[std::size_t(c.y.start + i * c.y.stride)] = status::overflow;
    }
    return st;
}

TEST(StatusPositions, GpuAndHostPathsRecordAtOutputPositions) {
    const position_case cases[] = {
        {{0, 8, 1}, {0, 8, 3}, mode::slice_normal},
        {{0, 8, 1}, {21, 8, -3}, mode::slice_normal},
        {{1, 7, 2}, {2, 7, 2}, mode::slice_normal},
        {{0, 3, 1}, {1, 8, 1}, mode::slice_cyclic},
    };
    std::vector<float> a(16);
    for (std::size_t k = 0; k < a.size(); ++k) a[k] = k % 2 == 0 ? kOverflows : 0.5f;
    // A CPU queue and a GPU with double support run kernels (the CPU queue
    // in cyclic mode only); the GPU without double support runs the host path.
    for (sycl::queue q : {vm_test::cpu_queue(), vm_test::pyxis_queue(), vm_test::no_fp64_queue()}) {
        for (const position_case& c : cases) {
            const std::int64_t last = c.y.start + (c.y.size - 1) * c.y.stride;
            const std::size_t extent = std::size_t((c.y.stride > 0 ? last : c.y.start) + 1);
            SCOPED_TRACE(testing::Message() << q.get_device().get_info<sycl::info::device::name>() << " y "
                                            << c.y.start << "," << c.y.size << "," << c.y.stride);
            std::vector<float> y(24, 0.0f);
            std::vector<status> st(extent, kUnset);
            vm::exp(q, a.data(), c.a, y.data(), c.y, {}, c.treatment,
                    vm::detail::error_handler<float>(st.data(), std::int64_t(extent)))
                .wait();
            EXPECT_EQ(st, expected_statuses(c, extent));

            // One element short of the farthest position: rejected before anything runs.
            std::vector<status> shorter(extent - 1, kUnset);
            const vm::detail::error_handler<float> short_eh(shorter.data(), std::int64_t(extent - 1));
            EXPECT_EQ(message_of([&] { vm::exp(q, a.data(), c.a, y.data(), c.y, {}, c.treatment, short_eh); }),
                      "veld::crux::vm::exp: invalid argument: insufficient length of arguments");
            vm::clear_status(q);
            vm::exp(q, a.data(), c.a, y.data(), c.y, {}, c.treatment | mode::badarg_quiet, short_eh).wait();
            EXPECT_EQ(vm::clear_status(q), status::not_computed);
            EXPECT_EQ(shorter, std::vector<status>(extent - 1, kUnset));
        }
    }
}

// One thread ORs an overflow into the queue's status word (exp of one
// overflowing element with the global status report) while another clears
// it over and over: the bit is returned by one of the clears.
TEST(StatusWord, ConcurrentClearsLoseNoBit) {
    constexpr int kRounds = 3000;
    for (sycl::queue q : {vm_test::no_fp64_queue(), vm_test::pyxis_queue()}) {
        SCOPED_TRACE(q.get_device().get_info<sycl::info::device::name>());
        const float a = kOverflows;
        float y = 0.0f;
        std::barrier sync(2);
        std::atomic<bool> done{false};
        std::uint32_t seen = 0;
        int lost = 0;
        vm::clear_status(q);
        std::thread clearer([&] {
            for (int r = 0; r < kRounds; ++r) {
                sync.arrive_and_wait();
                do {
                    seen |= std::uint32_t(vm::clear_status(q));
                } while (!done);
                seen |= std::uint32_t(vm::clear_status(q));
                sync.arrive_and_wait();
                sync.arrive_and_wait();
            }
        });
        for (int r = 0; r < kRounds; ++r) {
            sync.arrive_and_wait();
            vm::exp(q, 1, &a, &y, {}, mode::global_status_report).wait();
            done = true;
            sync.arrive_and_wait();
            if ((seen & 0x4u) == 0) ++lost;
            seen = 0;
            done = false;
            sync.arrive_and_wait();
        }
        clearer.join();
        EXPECT_EQ(lost, 0) << "of " << kRounds << " rounds";
    }
}

// A buffer call without an error handler attaches nothing to wait for: it
// returns while the caller still holds a host accessor of its input, and the
// kernel runs once the accessor is gone.
TEST(BufferCalls, NoHandlerNeverBlocksOnTheCallersHostAccessor) {
    sycl::queue q = vm_test::pyxis_queue();
    std::vector<float> a(16, 0.0f), y(16, -1.0f);
    {
        sycl::buffer<float, 1> ba(a.data(), sycl::range<1>(16));
        sycl::buffer<float, 1> by(y.data(), sycl::range<1>(16));
        std::optional<sycl::host_accessor<float, 1, sycl::access_mode::read_write>> held;
        held.emplace(ba);
        std::atomic<bool> returned{false};
        std::thread call([&] {
            vm::exp(q, 16, ba, by);
            returned = true;
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!returned && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(returned.load()) << "the call waited for the caller's host accessor";
        held.reset(); // lets the kernel (and a blocked call) go on
        call.join();
    }
    EXPECT_EQ(y, std::vector<float>(16, 1.0f));
}

} // namespace
