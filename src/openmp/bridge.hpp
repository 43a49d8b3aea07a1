// OpenMP offload bridge: from an OpenMP interop object to the SYCL queue
// behind it, one offload call at a time, and the queue's status handed back
// to the core library's classic error status.
//
// Per offload call the order is get_interop_queue (outside the guard),
// safe_call, synchronize.
#pragma once

#include <sycl/sycl.hpp>

#include <cstdint>
#include <functional>

namespace veld::crux::vm::detail {
namespace input {
class vxx;
}

namespace openmp {

// What get_interop_queue found behind the interop object.
enum PluginType : std::int32_t {
  plugin_not_set = -1,
  plugin_basalt = 0,
  plugin_opencl = 1,
  plugin_sycl = 888,
};

// The queue behind interop; *plugin receives the plug-in type when plugin is
// not null.  An interop object from which no queue can be built ends the
// process with a message; a Basalt device that the SYCL runtime does not
// expose raises sycl::exception.
sycl::queue* get_interop_queue(void* interop, PluginType* plugin);

// Runs fn(record) as the one offload call in progress in the process and
// returns its event; a second call entering meanwhile ends the process.
// Exceptions of fn propagate.
sycl::event safe_call(std::function<sycl::event(input::vxx const&)> fn, input::vxx const& record, void* interop);

// call_ok: the offload call returned event (false when it ended with an
// exception).  When a kernel ran, waits for it and sets the classic error
// status from the status word of the interop object's queue.
void synchronize(void* interop, bool call_ok, sycl::event event);

// Internal: the body of get_interop_queue.
sycl::queue* interop_queue_from_omp(void* interop, PluginType* plugin);

// Classic error code of a queue status word: one set bit among 0x1, 0x2, 0x4,
// 0x8, 0x80 gives 1, 2, 3, 4, 1000; anything else 0.
int classic_code_of_status(std::uint32_t status_word);

}  // namespace openmp
}  // namespace veld::crux::vm::detail
