// Global state and the per-queue mode and status accessors.
#include "core/global_state.hpp"

#include <veld/crux/vm/mode_status.hpp>

namespace veld::crux::vm::detail {

using vm::enums::mode;
using vm::enums::status;

GlobalState::GlobalState() = default;

GlobalState::~GlobalState() {
    arch_flags.clear();
    statuses.clear();
    modes.clear();
    null_event.reset();
}

GlobalState& GlobalState::get_state_object() {
    static GlobalState state;
    return state;
}

std::uint64_t GlobalState::get_queue_key(sycl::queue* q) {
    if (q == nullptr) return 0;
    // The multipliers are K0, K2 and K1 of the SHA-512 constant table:
    // odd, well-mixed 64-bit constants that spread the three identities.
    const std::uint64_t h = std::hash<sycl::queue>{}(*q);
    const std::uint64_t c = std::hash<sycl::context>{}(q->get_context());
    const std::uint64_t d = std::hash<sycl::device>{}(q->get_device());
    return (h * 0x428a2f98d728ae22ULL) ^ (c * 0xb5c0fbcfec4d3b2fULL) ^ (d * 0x7137449123ef65cdULL);
}

std::pair<bool, status> GlobalState::set_status(sycl::queue* q, status s) {
    const std::uint64_t key = get_queue_key(q);
    std::lock_guard<std::mutex> lock(mutex);
    auto it = statuses.find(key);
    if (it == statuses.end()) {
        statuses.try_emplace(key).first->second.store(static_cast<std::uint32_t>(s));
        return {false, status::success};
    }
    // One exchange: a status ORed in by a running call between a separate
    // load and store would be lost.
    const std::uint32_t previous = it->second.exchange(static_cast<std::uint32_t>(s));
    return {true, status(previous)};
}

status_word* GlobalState::get_status_ptr(sycl::queue* q) {
    const std::uint64_t key = get_queue_key(q);
    std::unique_lock<std::mutex> lock(mutex);
    auto it = statuses.find(key);
    if (it == statuses.end()) {
        statuses.try_emplace(key).first->second.store(0);
        lock.unlock();
        lock.lock();
        it = statuses.find(key);
        if (it == statuses.end()) return nullptr;
    }
    return &it->second;
}

int GlobalState::get_verbose() {
    const int known = verbose.load(std::memory_order_acquire);
    if (known != 0) return known;
    std::lock_guard<std::mutex> lock(mutex);
    if (verbose.load(std::memory_order_relaxed) != 0) return verbose.load(std::memory_order_relaxed);
    const std::string value = getenv_str("NOVAX_VM_VERBOSE");
    const int level = (!value.empty() && value[0] >= '1' && value[0] <= '9') ? value[0] - '0' : -1;
    verbose.store(level, std::memory_order_release);
    return level;
}

namespace {
GlobalState& state() {
    GlobalState& s = GlobalState::get_state_object();
    s.get_verbose();
    return s;
}
} // namespace

std::pair<bool, mode> get_mode(sycl::queue* q) {
    GlobalState& s = state();
    const std::uint64_t key = GlobalState::get_queue_key(q);
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.modes.find(key);
    if (it == s.modes.end()) return {false, mode(kDefaultMode)};
    return {true, merge_mode(mode(kDefaultMode), it->second)};
}

std::pair<bool, mode> set_mode(sycl::queue* q, mode m) {
    GlobalState& s = state();
    const std::uint64_t key = GlobalState::get_queue_key(q);
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.modes.find(key);
    const bool had = it != s.modes.end();
    const mode previous = had ? it->second : mode::not_defined;
    const mode base = (previous == mode::not_defined) ? mode(kDefaultMode) : previous;
    s.modes[key] = merge_mode(base, m);
    return {had, previous};
}

std::pair<bool, status> get_status(sycl::queue* q) {
    GlobalState& s = state();
    const std::uint64_t key = GlobalState::get_queue_key(q);
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.statuses.find(key);
    if (it == s.statuses.end()) {
        s.statuses.try_emplace(key).first->second.store(0);
        return {false, status::success};
    }
    return {true, status(it->second.load())};
}

std::pair<bool, status> set_status(sycl::queue* q, status st) {
    return state().set_status(q, st);
}

std::pair<bool, status> append_status(sycl::queue* q, status st) {
    status_word* w = state().get_status_ptr(q);
    if (w == nullptr) return {false, status::success};
    const std::uint32_t bits = static_cast<std::uint32_t>(st);
    return {true, status(w->fetch_or(bits) | bits)};
}

std::pair<bool, status> clear_status(sycl::queue* q) { return set_status(q, status::success); }

status_word* get_status_ptr(sycl::queue* q) { return state().get_status_ptr(q); }

sycl::event get_null_event() {
    GlobalState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.null_event) s.null_event = std::make_shared<sycl::event>();
    return *s.null_event;
}

int get_verbose() { return state().get_verbose(); }

std::string getenv_str(const char* name) {
    char buffer[4096] = {};
    if (crux_serv_getenv(name, buffer, sizeof buffer) > 0) return std::string(buffer);
    return std::string();
}

void output_str(std::FILE* f, const std::string& s, bool newline) {
    crux_serv_fprintf_s(f, newline ? "%s\n" : "%s", s.c_str());
}

} // namespace veld::crux::vm::detail

namespace veld::crux::vm {

enums::mode get_mode(sycl::queue& q) { return detail::get_mode(&q).second; }
enums::mode set_mode(sycl::queue& q, enums::mode m) { return detail::set_mode(&q, m).second; }
enums::status get_status(sycl::queue& q) { return detail::get_status(&q).second; }
enums::status set_status(sycl::queue& q, enums::status s) { return detail::set_status(&q, s).second; }
enums::status clear_status(sycl::queue& q) { return detail::set_status(&q, enums::status::success).second; }

} // namespace veld::crux::vm
