// Per-queue mode and status through the public accessors.
#include <gtest/gtest.h>

#include <thread>

#include <veld/crux/vm.hpp>

#include "core/global_state.hpp"

namespace {

namespace vm = veld::crux::vm;
using mode = vm::enums::mode;
using status = vm::enums::status;

TEST(QueueMode, DefaultSetAndMerge) {
    sycl::queue q{sycl::cpu_selector_v};
    EXPECT_EQ(vm::get_mode(q), mode(0x1811204));
    EXPECT_EQ(vm::set_mode(q, mode(0xC)), mode(0));
    EXPECT_EQ(vm::get_mode(q), mode(0x181120C));
    EXPECT_EQ(vm::set_mode(q, mode::slice_cyclic), mode(0x181120C));
    EXPECT_EQ(vm::get_mode(q), mode(0x181420C));
    // 0 leaves a stored word as it is.
    EXPECT_EQ(vm::set_mode(q, mode(0)), mode(0x181420C));
    EXPECT_EQ(vm::get_mode(q), mode(0x181420C));
}

TEST(QueueMode, ZeroOnFreshQueueStoresDefault) {
    sycl::queue q{sycl::cpu_selector_v};
    EXPECT_EQ(vm::set_mode(q, mode(0)), mode(0));
    EXPECT_EQ(vm::detail::get_mode(&q), std::make_pair(true, mode(0x1811204)));
}

TEST(QueueMode, CopiesShareStateOtherQueuesDoNot) {
    sycl::queue q{sycl::cpu_selector_v};
    sycl::queue other{q.get_context(), q.get_device()};
    sycl::queue copy = q;
    vm::set_mode(q, mode::ep);
    vm::set_status(q, status::overflow);
    EXPECT_EQ(vm::get_mode(copy), mode(0x181120F));
    EXPECT_EQ(vm::get_status(copy), status::overflow);
    EXPECT_EQ(vm::get_mode(other), mode(0x1811204));
    EXPECT_EQ(vm::get_status(other), status::success);
}

TEST(QueueStatus, SetClearAppend) {
    sycl::queue q{sycl::cpu_selector_v};
    EXPECT_EQ(vm::detail::get_status(&q), std::make_pair(false, status::success));
    EXPECT_EQ(vm::detail::get_status(&q), std::make_pair(true, status::success));
    EXPECT_EQ(vm::set_status(q, status(0x5)), status(0));
    EXPECT_EQ(vm::detail::append_status(&q, status::not_computed), std::make_pair(true, status(0x105)));
    EXPECT_EQ(vm::clear_status(q), status(0x105));
    EXPECT_EQ(vm::get_status(q), status(0));
}

TEST(QueueStatus, ConcurrentOrsKeepBothBits) {
    sycl::queue q{sycl::cpu_selector_v};
    vm::clear_status(q);
    std::thread a([&] { for (int i = 0; i < 1000; ++i) vm::detail::append_status(&q, status::overflow); });
    std::thread b([&] { for (int i = 0; i < 1000; ++i) vm::detail::get_status_ptr(&q)->fetch_or(0x8); });
    a.join();
    b.join();
    EXPECT_EQ(vm::get_status(q), status(0xC));
}

TEST(NullEvent, SharedAndComplete) {
    sycl::event e1 = vm::detail::get_null_event();
    sycl::event e2 = vm::detail::get_null_event();
    EXPECT_EQ(e1, e2);
    EXPECT_EQ(e1.get_info<sycl::info::event::command_execution_status>(),
              sycl::info::event_command_status::complete);
}

TEST(QueueKey, NullQueueIsKeyZero) {
    EXPECT_EQ(vm::detail::GlobalState::get_queue_key(nullptr), 0u);
}

} // namespace
