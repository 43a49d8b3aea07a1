// Per-queue mode and status of the vector-math functions.
#pragma once

#include <sycl/sycl.hpp>

#include <veld/crux/vm/enums.hpp>

namespace veld::crux::vm {

// The queue's effective mode: 0x1811204 merged with what set_mode stored.
enums::mode get_mode(sycl::queue& q);
// Merges m over the stored word; returns the previously stored word (0 if none).
enums::mode set_mode(sycl::queue& q, enums::mode m);
// The statuses accumulated on the queue (0 if none).
enums::status get_status(sycl::queue& q);
// Replaces the queue's status word; returns the previous one.
enums::status set_status(sycl::queue& q, enums::status s);
// Sets the queue's status word to 0; returns the previous one.
enums::status clear_status(sycl::queue& q);

} // namespace veld::crux::vm
