// USM allocations and the registry that answers get_pointer_type.
//
// Every kind is host memory underneath. The registry maps each allocation's
// address range to its kind, context and device, so a pointer is known as
// device, host or shared memory only in the context that allocated it, as on
// a device runtime; other pointers are unknown.
#include <atomic>
#include <map>
#include <shared_mutex>

#include <crux_host_sycl/config.hpp>

#include <sycl/sycl.hpp>

namespace sycl::detail {

namespace {

struct allocation {
  std::size_t bytes;
  usm::alloc kind;
  std::shared_ptr<context_impl> ctx;
  std::shared_ptr<device_impl> dev;
};

struct usm_registry {
  std::shared_mutex m;
  std::map<std::uintptr_t, allocation> live;

  // The allocation that contains p, or null.
  const allocation* find(const void* p, std::uintptr_t* base) const {
    const auto a = reinterpret_cast<std::uintptr_t>(p);
    auto it = live.upper_bound(a);
    if (it == live.begin()) return nullptr;
    --it;
    const std::size_t span = it->second.bytes ? it->second.bytes : 1;
    if (a - it->first >= span) return nullptr;
    if (base) *base = it->first;
    return &it->second;
  }
};

usm_registry& registry() {
  static auto* r = new usm_registry;  // outlives exit-time frees
  return *r;
}

}  // namespace

void* usm_alloc(std::size_t alignment, std::size_t bytes, usm::alloc kind,
                const std::shared_ptr<context_impl>& ctx, const std::shared_ptr<device_impl>& dev) {
  if (kind == usm::alloc::unknown) return nullptr;
  if (alignment == 0) alignment = 64;
  if (alignment & (alignment - 1)) return nullptr;  // not a power of two
  if (alignment < sizeof(void*)) alignment = sizeof(void*);
  if (bytes > (std::size_t{1} << 46)) return nullptr;
  const std::size_t size = ((bytes ? bytes : 1) + alignment - 1) / alignment * alignment;
  void* p = std::aligned_alloc(alignment, size);
  if (!p) return nullptr;
  auto& r = registry();
  std::unique_lock lk(r.m);
  r.live[reinterpret_cast<std::uintptr_t>(p)] = allocation{bytes, kind, ctx, dev};
  return p;
}

void usm_free(void* p, const context_impl*) {
  if (!p) return;
  auto& r = registry();
  {
    std::unique_lock lk(r.m);
    auto it = r.live.find(reinterpret_cast<std::uintptr_t>(p));
    if (it == r.live.end()) return;  // not a USM allocation: nothing to free
    r.live.erase(it);
  }
  std::free(p);
}

usm::alloc usm_kind(const void* p, const context_impl* ctx) {
  if (!p) return usm::alloc::unknown;
  auto& r = registry();
  std::shared_lock lk(r.m);
  const allocation* a = r.find(p, nullptr);
  if (!a || a->ctx.get() != ctx) return usm::alloc::unknown;
  return a->kind;
}

std::shared_ptr<device_impl> usm_device(const void* p, const context_impl* ctx) {
  auto& r = registry();
  std::shared_lock lk(r.m);
  const allocation* a = r.find(p, nullptr);
  if (!a || a->ctx.get() != ctx) return nullptr;
  return a->dev;
}

// The failing destination range of the copy test hook; empty when unarmed.
namespace {
std::atomic<std::uintptr_t> g_fail_begin{0}, g_fail_end{0};
}  // namespace

void check_copy_destination(const void* dst, std::size_t bytes) {
  const std::uintptr_t end = g_fail_end.load(std::memory_order_acquire);
  if (end == 0) return;
  const std::uintptr_t begin = g_fail_begin.load(std::memory_order_relaxed);
  const auto d = reinterpret_cast<std::uintptr_t>(dst);
  if (d < end && d + bytes > begin) throw_error(errc::runtime, "copy failed (test hook fail_copies_into)");
}

}  // namespace sycl::detail

namespace crux_host_sycl {

void fail_copies_into(const void* begin, std::size_t bytes) {
  const auto b = reinterpret_cast<std::uintptr_t>(begin);
  sycl::detail::g_fail_end.store(0, std::memory_order_release);
  if (bytes == 0) return;
  sycl::detail::g_fail_begin.store(b, std::memory_order_relaxed);
  sycl::detail::g_fail_end.store(b + bytes, std::memory_order_release);
}

}  // namespace crux_host_sycl
