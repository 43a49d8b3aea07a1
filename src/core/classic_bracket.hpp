// The classic error-callback bracket: routes the classic library's
// per-element reports to the handler of the current host call.
#pragma once

#include <cstdint>
#include <mutex>

#include <crux_core.h>

namespace veld::crux::vm::detail {

// What the bracket calls for each element the classic library reports: the
// host call's handler (the typed handlers are in records/).
class classic_error_handler {
public:
    virtual ~classic_error_handler() = default;
    virtual int action(_DefTrxErrorContext* ctx) = 0;

    // Where the classic call in progress writes: element k of the call is
    // output position position_base + k * position_step, and so is the
    // status element it reports to (the status array is laid out like the
    // output, as on the GPU path).  Set by the classic record before each
    // classic call.
    void at_positions(std::int64_t base, std::int64_t step) {
        position_base = base;
        position_step = step;
    }

    bool active = false;
    std::int64_t position_base = 0;
    std::int64_t position_step = 1;
};

void rearm_classic_callback(classic_error_handler* h);
void disarm_classic_callback();
int classic_error_trampoline(_DefTrxErrorContext* ctx);

// The classic library has one error callback for the whole process, so an
// armed bracket is held under one process-wide lock from the rearm to the
// disarm: concurrent host calls with active handlers run one after the
// other and never see each other's handler.
class classic_callback_scope {
public:
    explicit classic_callback_scope(classic_error_handler* h);
    ~classic_callback_scope();
    classic_callback_scope(const classic_callback_scope&) = delete;
    classic_callback_scope& operator=(const classic_callback_scope&) = delete;

private:
    std::unique_lock<std::mutex> lock_;
};

} // namespace veld::crux::vm::detail
