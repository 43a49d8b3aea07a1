// Classic error-callback bracket.
#include "core/classic_bracket.hpp"

#include "core/global_state.hpp"

namespace veld::crux::vm::detail {

namespace {
GlobalState& state() {
    GlobalState& s = GlobalState::get_state_object();
    s.get_verbose();
    return s;
}

std::mutex& bracket_mutex() {
    static std::mutex m;
    return m;
}
} // namespace

int classic_error_trampoline(_DefTrxErrorContext* ctx) {
    GlobalState& s = state();
    classic_error_handler* h;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        h = s.current_handler;
    }
    return h != nullptr ? h->action(ctx) : 0;
}

void rearm_classic_callback(classic_error_handler* h) {
    GlobalState& s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.current_handler = h;
    }
    TrxErrorCallBack previous = trxSetErrorCallBack(&classic_error_trampoline);
    std::lock_guard<std::mutex> lock(s.mutex);
    s.previous_callback = previous;
}

void disarm_classic_callback() {
    GlobalState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    trxSetErrorCallBack(s.previous_callback);
}

classic_callback_scope::classic_callback_scope(classic_error_handler* h) : lock_(bracket_mutex()) {
    rearm_classic_callback(h);
}

classic_callback_scope::~classic_callback_scope() { disarm_classic_callback(); }

} // namespace veld::crux::vm::detail
