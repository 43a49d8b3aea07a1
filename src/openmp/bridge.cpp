// OpenMP offload bridge.
//
// The Singleton remembers the SYCL platform, device, context and queue that
// the last interop object resolved to, with the native handles they were made
// from; an interop object whose handles did not change reuses them, and a
// changed handle resets every object that depends on it.  Fatal conditions
// print a message to standard error and end the process with quick_exit(-83).
#include "openmp/bridge.hpp"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "crux_core.h"
#include "native/native_cache.hpp"
#include "native/runtime_loaders.hpp"
#include "internal/runtime_hooks.hpp"
#include "core/global_state.hpp"

// "\n3ГГОГ: ": a newline, the digit 3 and the Cyrillic letters U+0413 U+0413
// U+041E U+0413 in UTF-8.
#define CRUX_FATAL_PREFIX "\n3\xD0\x93\xD0\x93\xD0\x9E\xD0\x93: "

namespace veld::crux::vm::detail::openmp {

namespace {

namespace ipr = veld::crux::omp_interop;
namespace gpu = veld::crux::gpu;
namespace interop = veld::crux::runtime::interop;

template <class... A>
[[noreturn]] void fatal(const char* format, A... args) {
  crux_serv_fprintf_s(stderr, format, args...);
  std::quick_exit(-83);
}

// void_index of the handles map.
enum : int { idx_platform = 1, idx_device = 2, idx_context = 3, idx_queue = 4 };

class Singleton {
 public:
  std::recursive_mutex mutex;
  std::unordered_map<int, void*> handles;
  sycl::queue* current_queue = nullptr;
  sycl::context* current_context = nullptr;
  sycl::device* current_device = nullptr;
  sycl::platform* current_platform = nullptr;
  // current_queue belongs to the OpenMP runtime (foreign runtime SYCL) and is
  // never deleted here.
  bool queue_borrowed = false;

  // True when void_index had a different handle before; the first handle of
  // an index is no change.
  bool swap(int void_index, void* handle) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (!handle)
      fatal(CRUX_FATAL_PREFIX "Singleton::swap() received ptr=%18p void_index=%2d\n", handle, void_index);
    auto it = handles.find(void_index);
    if (it == handles.end()) {
      handles.emplace(void_index, handle);
      return false;
    }
    if (it->second == handle) return false;
    it->second = handle;
    return true;
  }

  // A new platform resets the device, a new device the context, a new context
  // the queue.  The replaced object is deleted after the lock is released.
  void set_platform(sycl::platform* p) {
    if (p == current_platform) return;
    sycl::platform* old;
    {
      std::lock_guard<std::recursive_mutex> lock(mutex);
      set_device(nullptr);
      old = current_platform;
      current_platform = p;
    }
    delete old;
  }
  void set_device(sycl::device* d) {
    if (d == current_device) return;
    sycl::device* old;
    {
      std::lock_guard<std::recursive_mutex> lock(mutex);
      set_context(nullptr);
      old = current_device;
      current_device = d;
    }
    delete old;
  }
  void set_context(sycl::context* c) {
    if (c == current_context) return;
    sycl::context* old;
    {
      std::lock_guard<std::recursive_mutex> lock(mutex);
      set_queue(nullptr, true);
      old = current_context;
      current_context = c;
    }
    delete old;
  }
  void set_queue(sycl::queue* q, bool delete_old) {
    if (q == current_queue) return;
    sycl::queue* old;
    bool borrowed;
    {
      std::lock_guard<std::recursive_mutex> lock(mutex);
      old = current_queue;
      borrowed = queue_borrowed;
      current_queue = q;
      queue_borrowed = false;
    }
    if (delete_old && !borrowed) delete old;
  }
  // Installs a queue without deleting the one it replaces.
  void store_queue(sycl::queue* q, bool borrowed) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    current_queue = q;
    queue_borrowed = borrowed;
  }
};

// Built at load, before the working-directory check and the native-handle
// caches.  At unload only its handles map is destroyed; the current SYCL
// objects are left alone.
__attribute__((init_priority(1010))) Singleton singleton;

// Offload guard.
std::mutex guard_mutex;
std::atomic<bool> exit_check_registered{false};
std::int32_t call_return = 0;        // offload calls in progress
std::atomic<std::int32_t> in_flight{0};  // offload computations in progress

void offload_exit_check() {
  if (in_flight.load() > 0)
    fatal(CRUX_FATAL_PREFIX "CRUX: there is an Offload computation in the middle; GPU runtime left first.\n");
}

void* query_ptr(void* interop, int property, int& rc, const char* fatal_format) {
  crux_omp_load_lib();
  void* h = crux_omp_get_interop_ptr(interop, property, &rc);
  if (rc) fatal(fatal_format, rc);
  return h;
}

#define CRUX_QUERY_FAILED(what) CRUX_FATAL_PREFIX "local_omp_get_interop_ptr(interop, " what "), rc=%3d\n"

// The current queue needs to be made again: the targetsync handle changed, no
// queue was made yet, or the current one is an OpenMP runtime's own queue from
// an interop object of another foreign runtime.
bool queue_stale(Singleton& s, void* handle) {
  return s.swap(idx_queue, handle) || !s.current_queue || s.queue_borrowed;
}

sycl::queue* opencl_queue(void* interop, int& rc) {
  Singleton& s = singleton;
  void* h = query_ptr(interop, ipr::platform, rc, CRUX_QUERY_FAILED("omp_ipr_platform"));
  if (s.swap(idx_platform, h) || !s.current_platform)
    s.set_platform(new sycl::platform(interop::make_platform(h, interop::opencl)));
  h = query_ptr(interop, ipr::device, rc, CRUX_QUERY_FAILED("omp_ipr_device"));
  if (s.swap(idx_device, h) || !s.current_device)
    s.set_device(new sycl::device(interop::make_device(h, interop::opencl)));
  h = query_ptr(interop, ipr::device_context, rc, CRUX_QUERY_FAILED("omp_ipr_device_context"));
  if (s.swap(idx_context, h) || !s.current_context)
    s.set_context(new sycl::context(interop::make_context(h, interop::opencl, false, {})));
  h = query_ptr(interop, ipr::targetsync, rc, CRUX_QUERY_FAILED("omp_ipr_targetsync"));
  if (queue_stale(s, h)) {
    // The replaced queue is kept alive: work submitted to it may still run.
    auto* q = new sycl::queue(
        interop::make_queue(h, 0, *s.current_context, nullptr, true, {}, interop::opencl));
    if (q != s.current_queue) s.store_queue(q, false);
  }
  return s.current_queue;
}

sycl::queue* sycl_queue(void* interop, int& rc) {
  Singleton& s = singleton;
  auto* q = static_cast<sycl::queue*>(query_ptr(interop, ipr::targetsync, rc, CRUX_QUERY_FAILED("omp_ipr_targetsync")));
  if (q != s.current_queue) s.store_queue(q, true);
  return s.current_queue;
}

sycl::queue* basalt_queue(void* interop, int& rc) {
  Singleton& s = singleton;
  void* h = query_ptr(interop, ipr::platform, rc, CRUX_QUERY_FAILED("omp_ipr_platform"));
  if (s.swap(idx_platform, h) || !s.current_platform)
    s.set_platform(new sycl::platform(interop::make_platform(h, interop::basalt)));
  h = query_ptr(interop, ipr::device, rc, CRUX_QUERY_FAILED("omp_ipr_device"));
  if (s.swap(idx_device, h) || !s.current_device) s.set_device(new sycl::device(gpu::find_basalt_device(h)));
  h = query_ptr(interop, ipr::device_context, rc, CRUX_QUERY_FAILED("omp_ipr_device_context"));
  if (s.swap(idx_context, h) || !s.current_context)
    s.set_context(
        new sycl::context(interop::make_context(h, interop::basalt, true, {*s.current_device})));
  h = query_ptr(interop, ipr::targetsync, rc, CRUX_QUERY_FAILED("omp_ipr_targetsync"));
  if (queue_stale(s, h)) {
    crux_omp_load_lib();
    std::intptr_t list = crux_omp_get_interop_int(interop, ipr::basalt_is_immediate_list, &rc);
    const bool is_command_list = rc == 0 && list != 0;
    s.set_queue(new sycl::queue(interop::make_queue(h, is_command_list ? 1 : 0, *s.current_context,
                                                         s.current_device, true, {}, interop::basalt)),
                true);
  }
  return s.current_queue;
}

}  // namespace

sycl::queue* interop_queue_from_omp(void* interop, PluginType* plugin) {
  int rc = 0;
  crux_omp_load_lib();
  std::intptr_t fr = crux_omp_get_interop_int(interop, ipr::fr_id, &rc);
  if (rc) fatal(CRUX_FATAL_PREFIX "rc=%d when omp_get_interop_int(op, omp_ipr_fr_id)\n", rc);
  sycl::queue* q;
  PluginType type;
  switch (fr) {
    case ipr::fr_opencl:
      q = opencl_queue(interop, rc);
      type = plugin_opencl;
      break;
    case ipr::fr_sycl:
      q = sycl_queue(interop, rc);
      type = plugin_sycl;
      break;
    case ipr::fr_basalt:
      q = basalt_queue(interop, rc);
      type = plugin_basalt;
      break;
    default:
      fatal(CRUX_FATAL_PREFIX "plugin_type=%d which is unsupported\n", static_cast<int>(fr));
  }
  if (plugin) *plugin = type;
  return q;
}

sycl::queue* get_interop_queue(void* interop, PluginType* plugin) {
  PluginType local = plugin_not_set;
  sycl::queue* q = interop_queue_from_omp(interop, &local);
  if (plugin) *plugin = local;
  return q;
}

sycl::event safe_call(std::function<sycl::event(input::vxx const&)> fn, input::vxx const& record, void*) {
  std::function<sycl::event(input::vxx const&)> call = fn;
  if (!exit_check_registered) {
    std::lock_guard<std::mutex> lock(guard_mutex);
    if (!exit_check_registered) {
      // Registered from inside the library, so it runs at unload as well as at
      // process exit.
      std::atexit(offload_exit_check);
      exit_check_registered = true;
    }
  }
  {
    std::lock_guard<std::mutex> lock(guard_mutex);
    if (call_return > 0) fatal(CRUX_FATAL_PREFIX "call_return > 0: %d\n", call_return);
    ++in_flight;
    ++call_return;
  }
  struct leave {
    ~leave() {
      std::lock_guard<std::mutex> lock(guard_mutex);
      --call_return;
      if (in_flight.load() > 0) --in_flight;
    }
  } on_leave;
  return call(record);
}

int classic_code_of_status(std::uint32_t w) {
  static constexpr int codes[8] = {1, 2, 3, 4, 0, 0, 0, 1000};
  if (w == 0 || (w & (w - 1)) != 0 || w > 0x80) return 0;
  return codes[__builtin_ctz(w)];
}

void synchronize(void* interop, bool call_ok, sycl::event event) {
  if (!interop) return;
  if (!call_ok || event == get_null_event()) return;
  event.wait();
  sycl::queue* q = interop_queue_from_omp(interop, nullptr);
  std::uint32_t word = static_cast<std::uint32_t>(get_status(q).second);
  trxSetErrStatus(classic_code_of_status(word));
}

}  // namespace veld::crux::vm::detail::openmp
