// The caller's error handler on the two roads of a call, host classic and
// GPU kernel: a disabled handler has no effect on either (no fix-up, no
// status array), also when the mode asks for the global status report; an
// enabled one fixes up and records on both.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include <veld/crux/vm.hpp>

#include "common/gpu_test_util.hpp"

namespace {

namespace vm = veld::crux::vm;
namespace detail = vm::detail;
using mode = vm::enums::mode;
using status = vm::enums::status;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr status kUntouched = status(0x40);

struct handler_case {
    const char* what;
    bool enabled;
    mode m;
    std::vector<float> y;        // expected results of exp(200), exp(-200), exp(0)
    std::vector<status> array;   // expected status array
    // Expected queue status word; without the global report only the host
    // road's enabled handler writes it, so that case is not compared.
    std::optional<status> queue;
};

TEST(HandlerPaths, HostAndGpuFollowTheSameRule) {
    const std::vector<float> args{200.0f, -200.0f, 0.0f};
    const handler_case cases[] = {
        {"disabled, global report", false, mode::ha | mode::global_status_report, {kInf, 0.0f, 1.0f},
         {kUntouched, kUntouched, kUntouched}, status::overflow | status::underflow},
        {"disabled, no report", false, mode::ha, {kInf, 0.0f, 1.0f}, {kUntouched, kUntouched, kUntouched},
         status::success},
        {"enabled, global report", true, mode::ha | mode::global_status_report, {7.0f, 7.0f, 1.0f},
         {status::overflow, status::underflow, kUntouched}, status::overflow | status::underflow},
        {"enabled, no report", true, mode::ha, {7.0f, 7.0f, 1.0f}, {status::overflow, status::underflow, kUntouched},
         std::nullopt},
    };
    struct road {
        const char* name;
        sycl::queue q;
    };
    const road roads[] = {{"host classic", gpu_test::cpu_queue()}, {"gpu kernel", gpu_test::pyxis_queue()}};
    for (const road& r : roads) {
        sycl::queue q = r.q;
        for (const handler_case& c : cases) {
            std::vector<float> y(3, -1.0f);
            std::vector<status> st(3, kUntouched);
            detail::error_handler<float> eh(st.data(), 3, status::overflow | status::underflow, 7.0f, false);
            eh.enabled = c.enabled;
            vm::clear_status(q);
            vm::exp(q, 3, args.data(), y.data(), {}, c.m, eh).wait();
            EXPECT_EQ(y, c.y) << r.name << ": " << c.what;
            EXPECT_EQ(st, c.array) << r.name << ": " << c.what;
            if (c.queue) EXPECT_EQ(vm::get_status(q), *c.queue) << r.name << ": " << c.what;
        }
    }
}

} // namespace
