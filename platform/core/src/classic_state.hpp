// Internal access to the classic state for the classic-function drivers.
// Exported with C++ names so that classic functions built outside this
// library with the same framework (the framework tests) share the state.
#pragma once

#include <cstdint>

#include "crux_core.h"

namespace crux::core {

// The calling thread's classic mode.
CRUX_CORE_API uint32_t current_mode() noexcept;
// Stores a classic error code into the calling thread's error status.
CRUX_CORE_API void record_status(int32_t code) noexcept;
// The process-wide error callback (null: none).
CRUX_CORE_API TrxErrorCallBack current_callback() noexcept;

}  // namespace crux::core
