// Process-wide state of the library: per-queue mode, status and device
// description, the shared complete event, the classic-callback slots and
// the verbose level.  One object, built on first use.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include <sycl/sycl.hpp>

#include <crux_core.h>

#include "core/words.hpp"

namespace veld::crux::vm::detail {

class classic_error_handler;

using status_word = std::atomic<std::uint32_t>;

class GlobalState {
public:
    GlobalState();
    ~GlobalState();
    GlobalState(const GlobalState&) = delete;
    GlobalState& operator=(const GlobalState&) = delete;

    static GlobalState& get_state_object();

    static std::uint64_t get_queue_key(sycl::queue* q);
    enums::xpu_arch_flags get_xpu_arch_flags(sycl::queue* q);
    std::pair<bool, vm::enums::status> set_status(sycl::queue* q, vm::enums::status s);
    status_word* get_status_ptr(sycl::queue* q);
    int get_verbose();

    std::mutex mutex;
    std::shared_ptr<sycl::event> null_event;
    std::unordered_map<std::uint64_t, vm::enums::mode> modes;
    std::unordered_map<std::uint64_t, status_word> statuses;
    std::unordered_map<std::uint64_t, enums::xpu_arch_flags> arch_flags;
    classic_error_handler* current_handler = nullptr;
    TrxErrorCallBack previous_callback = nullptr;
    // 0 until read; then the level, or -1 for off.  Read without the lock
    // once set (every call asks).
    std::atomic<int> verbose{0};
};

std::pair<bool, vm::enums::mode> get_mode(sycl::queue* q);
std::pair<bool, vm::enums::mode> set_mode(sycl::queue* q, vm::enums::mode m);
std::pair<bool, vm::enums::status> get_status(sycl::queue* q);
std::pair<bool, vm::enums::status> set_status(sycl::queue* q, vm::enums::status s);
std::pair<bool, vm::enums::status> append_status(sycl::queue* q, vm::enums::status s);
std::pair<bool, vm::enums::status> clear_status(sycl::queue* q);
status_word* get_status_ptr(sycl::queue* q);
sycl::event get_null_event();
int get_verbose();
std::string getenv_str(const char* name);
void output_str(std::FILE* f, const std::string& s, bool newline);

} // namespace veld::crux::vm::detail
