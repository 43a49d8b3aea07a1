// Runtime objects behind the SYCL handles, and the entry points of the
// scheduler that lives in libcrux_sycl. The handle classes are thin
// shared_ptr wrappers around these.
#ifndef CRUX_SYCL_DETAIL_RUNTIME_HPP
#define CRUX_SYCL_DETAIL_RUNTIME_HPP

#include <atomic>
#include <mutex>

#include "defs.hpp"

namespace sycl::detail {

struct platform_impl;
struct context_impl;
struct queue_impl;
struct event_impl;
struct task;

struct device_impl {
  info::device_type type = info::device_type::cpu;
  backend be = backend::ext_crux_host;
  std::string name;
  std::string vendor;
  std::string driver_version = "1.0";
  std::uint32_t vendor_id = 0;
  std::uint32_t device_id = 0;
  std::uint32_t compute_units = 1;
  bool fp64 = true;
  bool has_device_id = false;  // aspect::ext_zanth_device_id
  std::uint32_t sub_device_count = 0;  // > 1: partitionable by affinity domain
  void* native = nullptr;              // Basalt handle or cl_device_id
  std::shared_ptr<void> native_ref;    // releases an OpenCL handle
  std::shared_ptr<platform_impl> platform;
  std::shared_ptr<device_impl> parent;
  info::partition_affinity_domain partitioned_by = info::partition_affinity_domain::not_applicable;
  std::mutex sub_mutex;
  std::vector<std::shared_ptr<device_impl>> subs;  // made on first partition
};

struct platform_impl {
  backend be = backend::ext_crux_host;
  std::string name;
  std::string vendor;
  std::string version = "SYCL 2020 (crux host runtime)";
  void* native = nullptr;
  std::shared_ptr<void> native_ref;
  std::vector<std::shared_ptr<device_impl>> devices;
  std::mutex m;
  std::shared_ptr<context_impl> default_context;
};

struct context_impl {
  backend be = backend::ext_crux_host;
  std::shared_ptr<platform_impl> platform;
  std::vector<std::shared_ptr<device_impl>> devices;
  async_handler handler;
  void* native = nullptr;
  std::shared_ptr<void> native_ref;
};

struct queue_impl {
  std::shared_ptr<device_impl> dev;
  std::shared_ptr<context_impl> ctx;
  async_handler handler;
  void* native = nullptr;
  std::shared_ptr<void> native_ref;
  std::mutex m;
  std::vector<std::shared_ptr<event_impl>> outstanding;  // not yet known complete
  std::vector<std::shared_ptr<event_impl>> failed;       // completed with an error
};

// One unit of work of a command group. Kernels split [0, items) into chunks
// that run in parallel; other commands run as one piece.
struct command {
  std::size_t items = 1;
  bool splittable = false;
  virtual ~command() = default;
  virtual void run(std::size_t begin, std::size_t end) = 0;
};

enum : int { ev_pending = 0, ev_running = 1, ev_complete = 2 };

struct event_impl {
  std::atomic<int> state{ev_pending};
  std::mutex m;
  std::vector<std::shared_ptr<task>> successors;
  std::shared_ptr<void> job;        // parallel job in progress, for waiters to help
  std::atomic<bool> has_job{false};
  std::exception_ptr error;         // set before state becomes complete
  std::atomic<bool> error_reported{false};
  std::weak_ptr<queue_impl> queue;
};

// Buffer storage shared by the buffer object and every accessor on it, with
// the commands that still use it.
struct buffer_impl {
  void* data = nullptr;
  std::size_t bytes = 0;
  std::shared_ptr<void> storage;
  std::shared_ptr<event_impl> last_write;
  std::vector<std::shared_ptr<event_impl>> reads;
  std::vector<std::shared_ptr<event_impl>> host_holds;  // live host accessors
};

struct requirement {
  std::shared_ptr<buffer_impl> buf;
  bool write;
};

// ------------------------------------------------ scheduler entry points

// Submits cmd (may be null: a barrier) after deps and the accessors' buffer
// ordering; runs it at once on this thread when it is ready and small.
std::shared_ptr<event_impl> submit(const std::shared_ptr<queue_impl>& q,
                                   std::unique_ptr<command> cmd,
                                   std::vector<std::shared_ptr<event_impl>> deps,
                                   const std::vector<requirement>& reqs);
std::shared_ptr<event_impl> make_complete_event();
void wait(event_impl& e);
void wait_queue(queue_impl& q);
// Delivers the errors not yet reported: to the queue's handler when it has
// one, otherwise rethrows the first.
void throw_errors(const std::vector<std::shared_ptr<event_impl>>& evs);
void throw_queue_errors(queue_impl& q);

// Host accessor bracket: waits for device work on the buffer and holds later
// device work back until release.
std::shared_ptr<event_impl> acquire_host_access(buffer_impl& b, bool write);
void release_host_access(const std::shared_ptr<event_impl>& hold);
// Waits until no command uses the buffer.
void wait_buffer_idle(buffer_impl& b);

// ------------------------------------------------ device model

std::vector<std::shared_ptr<platform_impl>> platforms();
std::shared_ptr<context_impl> default_context(const std::shared_ptr<platform_impl>& p);
std::shared_ptr<queue_impl> make_queue_impl(std::shared_ptr<device_impl> d,
                                            std::shared_ptr<context_impl> c, async_handler h);
std::vector<std::shared_ptr<device_impl>> partition_by_affinity(
    const std::shared_ptr<device_impl>& d, info::partition_affinity_domain dom);

[[noreturn]] void throw_error(errc e, const std::string& what);

}  // namespace sycl::detail

#endif  // CRUX_SYCL_DETAIL_RUNTIME_HPP
