// Classic mode, error status and error callback.
//
// The mode and the error status belong to the calling thread, as in the
// classic vector-math libraries: a thread that sets high accuracy or
// clears its status does not disturb the others.  The error callback is a
// single slot for the whole process; the classic functions read it when an
// element fails and call it on the thread that made the call.

#include <atomic>
#include <cstdint>

#include "crux_core.h"
#include "classic_state.hpp"

namespace crux::core {
namespace {

thread_local uint32_t t_mode = CRUX_CLASSIC_DEFAULT_MODE;
thread_local int32_t t_status = CRUX_CLASSIC_STATUS_OK;
std::atomic<TrxErrorCallBack> g_callback{nullptr};

}  // namespace

uint32_t current_mode() noexcept { return t_mode; }

void record_status(int32_t code) noexcept { t_status = code; }

TrxErrorCallBack current_callback() noexcept { return g_callback.load(std::memory_order_acquire); }

}  // namespace crux::core

extern "C" {

CRUX_CORE_API uint32_t trxSetMode(uint64_t mode) {
  uint32_t previous = crux::core::t_mode;
  crux::core::t_mode = static_cast<uint32_t>(mode);
  return previous;
}

CRUX_CORE_API uint32_t trxGetMode(void) { return crux::core::t_mode; }

CRUX_CORE_API int32_t trxSetErrStatus(int64_t status) {
  int32_t previous = crux::core::t_status;
  crux::core::t_status = static_cast<int32_t>(status);
  return previous;
}

CRUX_CORE_API int32_t trxGetErrStatus(void) { return crux::core::t_status; }

CRUX_CORE_API int32_t trxClearErrStatus(void) {
  int32_t previous = crux::core::t_status;
  crux::core::t_status = CRUX_CLASSIC_STATUS_OK;
  return previous;
}

CRUX_CORE_API TrxErrorCallBack trxSetErrorCallBack(TrxErrorCallBack cb) {
  return crux::core::g_callback.exchange(cb, std::memory_order_acq_rel);
}

}  // extern "C"
