// A small pool of worker threads for large classic calls.
//
// The pool is built on the first call that asks for it, holds one thread
// less than the processors the process may run on (the calling thread is
// the last worker), and runs one job at a time: a caller that finds it
// busy runs its job alone.  A forked child starts without a pool and builds
// its own on demand.
#pragma once

#include <cstdint>

#include "crux_core.h"

namespace crux::core {

// Runs body(context, i) once for every i in [0, count), on the pool's
// threads and the calling thread, and returns when all have finished.
// Items are handed out in increasing order; which thread runs which item is
// not fixed, so body must not depend on it.  body must not throw.
CRUX_CORE_API void parallel_for(int64_t count, void (*body)(void* context, int64_t item), void* context) noexcept;

// Number of threads parallel_for may use, the calling thread included.
CRUX_CORE_API int parallel_width() noexcept;

}  // namespace crux::core
