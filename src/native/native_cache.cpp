// Native-handle caches and the Basalt device finders.
//
// Each cache is guarded by a reader-writer spin lock on one 32-bit word: bit 0
// marks a writer, the rest counts readers in steps of 2.  A hit costs two
// atomic additions and one hash lookup.  Creation runs under the write lock,
// so concurrent misses of one key wait and then find the entry made by the
// first caller.  The two caches' locks are never held together.
#include "native/native_cache.hpp"

#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

#include "native/runtime_loaders.hpp"
#include "internal/runtime_hooks.hpp"

namespace veld::crux::gpu {

namespace interop = runtime::interop;

namespace {

inline void spin_pause() { __builtin_ia32_pause(); }

class rw_spin_lock {
 public:
  void lock_shared() {
    word_.fetch_add(2);
    while (word_.load() & 1u) spin_pause();
  }
  void unlock_shared() { word_.fetch_sub(2); }
  void lock() {
    for (std::uint32_t expected = 0; !word_.compare_exchange_strong(expected, 1); expected = 0) spin_pause();
  }
  void unlock() { word_.fetch_sub(1); }

 private:
  std::atomic<std::uint32_t> word_{0};
};

// Scoped holders: a lock must be given back when the SYCL runtime throws while
// an object is being created, or every later lookup would spin for ever.
struct read_guard {
  explicit read_guard(rw_spin_lock& l) : lock(l) { lock.lock_shared(); }
  ~read_guard() { lock.unlock_shared(); }
  rw_spin_lock& lock;
};
struct write_guard {
  explicit write_guard(rw_spin_lock& l) : lock(l) { lock.lock(); }
  ~write_guard() { lock.unlock(); }
  rw_spin_lock& lock;
};

using context_cache_t = std::unordered_map<std::pair<void*, void*>, sycl::context, pair_hash>;
using queue_cache_t = std::unordered_map<void*, sycl::queue>;

rw_spin_lock context_lock;
rw_spin_lock queue_lock;

// Built empty at load, after the OpenMP bridge's state and the working-
// directory check; destroyed at unload in reverse order, which releases every
// cached SYCL context and queue.
__attribute__((init_priority(1030))) context_cache_t context_cache;
__attribute__((init_priority(1031))) queue_cache_t queue_cache;

template <class Map, class Key>
typename Map::mapped_type* find_locked(Map& map, rw_spin_lock& lock, const Key& key) {
  read_guard g(lock);
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

// Double-checked lookup: read pass, then a write pass that creates the object
// with make() when the key is still missing.
template <class Map, class Key, class Make>
typename Map::mapped_type* lookup_or_create(Map& map, rw_spin_lock& lock, const Key& key, Make make) {
  if (auto* hit = find_locked(map, lock, key)) return hit;
  write_guard g(lock);
  auto it = map.find(key);
  if (it != map.end()) return &it->second;
  auto created = std::make_unique<typename Map::mapped_type>(make());
  map.emplace(key, *created);
  return created.release();
}

// Property 10 of a Basalt interop object: non-zero with return code 0 marks an
// immediate command list.
bool is_immediate_command_list(void* interop, int rc) {
  std::intptr_t v = crux_omp_get_interop_int(interop, omp_interop::basalt_is_immediate_list, &rc);
  return rc == 0 && v != 0;
}

}  // namespace

sycl::context make_cl_context(void* native_context) {
  return interop::make_context(native_context, interop::opencl, false, {});
}

sycl::queue make_cl_queue(void* native_queue, const sycl::context& context) {
  return interop::make_queue(native_queue, 0, context, nullptr, true, {}, interop::opencl);
}

sycl::queue make_basalt_queue(const basalt_queue_input& in, const sycl::context& context) {
  return interop::make_queue(in.handle, in.is_command_list ? 1 : 0, context, &in.device,
                             in.own == ownership::keep, in.properties, interop::basalt);
}

std::optional<sycl::device> match_native_device(const sycl::device& device, void* native_device) {
  if (device.get_backend() != interop::basalt)
    throw sycl::exception(sycl::make_error_code(sycl::errc::backend_mismatch), "Backends mismatch");
  if (interop::native_device_handle(device) == native_device) return device;
  for (auto prop : device.get_info<sycl::info::device::partition_properties>()) {
    if (prop != sycl::info::partition_property::partition_by_affinity_domain) continue;
    auto subs = device.create_sub_devices<sycl::info::partition_property::partition_by_affinity_domain>(
        sycl::info::partition_affinity_domain::next_partitionable);
    for (const auto& sub : subs)
      if (auto found = match_native_device(sub, native_device)) return found;
  }
  return std::nullopt;
}

sycl::device find_basalt_device(void* native_device) {
  for (const auto& platform : sycl::platform::get_platforms()) {
    if (platform.get_backend() != interop::basalt) continue;
    for (const auto& device : platform.get_devices(sycl::info::device_type::all))
      if (auto found = match_native_device(device, native_device)) return *found;
  }
  throw sycl::exception(sycl::make_error_code(sycl::errc::invalid), "Native device isn't exposed to SYCL.");
}

sycl::context* lookup_and_cache_qorp_context(void* native_context, void* second_key, crux_gpu_backend_t backend,
                                             sycl::device* device) {
  return lookup_or_create(context_cache, context_lock, std::make_pair(native_context, second_key), [&] {
    if (backend == crux_gpu_backend_basalt)
      return interop::make_context(native_context, interop::basalt, true, {*device});
    return make_cl_context(native_context);
  });
}

sycl::queue* lookup_and_cache_qorp_queue(void* native_queue, crux_gpu_backend_t backend, sycl::context context,
                                         void* interop) {
  return lookup_or_create(queue_cache, queue_lock, native_queue, [&] {
    if (backend == crux_gpu_backend_basalt) {
      const basalt_queue_input in{native_queue, is_immediate_command_list(interop, -1),
                                  context.get_devices().front(), ownership::keep, {}};
      return make_basalt_queue(in, context);
    }
    return make_cl_queue(native_queue, context);
  });
}

sycl::queue* lookup_and_cache_qorp_queue_and_context(void* interop) {
  int rc = 0;
  std::intptr_t fr = crux_omp_get_interop_int(interop, omp_interop::fr_id, &rc);
  if (rc) return nullptr;
  void* native_context = crux_omp_get_interop_ptr(interop, omp_interop::device_context, &rc);
  if (rc) return nullptr;
  void* native_queue = crux_omp_get_interop_ptr(interop, omp_interop::targetsync, &rc);
  if (rc) return nullptr;
  const bool basalt = fr == omp_interop::fr_basalt;
  void* native_device = nullptr;
  if (basalt) {
    native_device = crux_omp_get_interop_ptr(interop, omp_interop::device, &rc);
    if (rc) return nullptr;
  }

  if (auto* hit = find_locked(queue_cache, queue_lock, native_queue)) return hit;

  sycl::context* context =
      lookup_or_create(context_cache, context_lock, std::make_pair(native_context, native_device), [&] {
        if (basalt) return interop::make_context(native_context, interop::basalt, true, {find_basalt_device(native_device)});
        return make_cl_context(native_context);
      });

  write_guard g(queue_lock);
  auto it = queue_cache.find(native_queue);
  if (it != queue_cache.end()) return &it->second;
  std::unique_ptr<sycl::queue> created;
  if (basalt) {
    const basalt_queue_input in{native_queue, is_immediate_command_list(interop, rc),
                                context->get_devices().front(), ownership::keep, {}};
    created = std::make_unique<sycl::queue>(make_basalt_queue(in, *context));
  } else {
    created = std::make_unique<sycl::queue>(make_cl_queue(native_queue, *context));
  }
  queue_cache.emplace(native_queue, *created);
  return created.release();
}

}  // namespace veld::crux::gpu
