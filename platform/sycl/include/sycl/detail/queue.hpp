// handler (command groups) and queue.
#ifndef CRUX_SYCL_DETAIL_QUEUE_HPP
#define CRUX_SYCL_DETAIL_QUEUE_HPP

#include <algorithm>
#include <climits>
#include <cstring>

#include "objects.hpp"

namespace sycl {

namespace detail {

struct unnamed_kernel {};

// Runs work items [b, e) of kernel k. Instantiated for the kernel's own type,
// so the kernel body is inlined into the loop; work items of a parallel_for
// are independent by definition, which lets the loop vectorise without
// aliasing checks.
// On x86-64 with GCC the loop is also built for the AVX2+FMA and AVX-512
// instruction sets and the best one is chosen at run time: the kernels'
// explicit fma calls then become single instructions and the loop vectorises.
// Results are the same bits in every clone (fma is exact either way, and
// floating-point contraction stays off).  Sanitizer builds keep the one
// default loop: the clones' resolvers run during relocation, before a
// sanitizer runtime is ready (CRUX_SANITIZE marks the builds, UBSan's
// included, for which the compiler defines no macro).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__) && \
    !defined(__SANITIZE_THREAD__) && !defined(CRUX_SANITIZE)
#define CRUX_SYCL_KERNEL_LOOP_CLONES __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define CRUX_SYCL_KERNEL_LOOP_CLONES
#endif

// A kernel object may offer `void crux_host_chunk(std::size_t b, std::size_t
// e) const`, which this runtime then calls for each chunk [b, e) of work items
// in place of one call per item (a host extension: it must compute what the
// items would, and a device compiler never sees it called).  The library's
// linear kernels use it to run a chunk as two-pass blocks.
template <class K>
CRUX_SYCL_KERNEL_LOOP_CLONES void run_items(const K& k, std::size_t n, std::size_t b, std::size_t e) {
  if constexpr (requires { k.crux_host_chunk(b, e); }) {
    (void)n;
    k.crux_host_chunk(b, e);
  } else if constexpr (std::is_invocable_v<const K&, id<1>>) {
    (void)n;
#if defined(__clang__)
#pragma clang loop vectorize(assume_safety)
#else
#pragma GCC ivdep
#endif
    for (std::size_t i = b; i < e; ++i) k(id<1>(i));
  } else {
    static_assert(std::is_invocable_v<const K&, item<1>>,
                  "a parallel_for kernel takes sycl::id<1> or sycl::item<1>");
    const range<1> r(n);
    for (std::size_t i = b; i < e; ++i) k(item<1>(r, id<1>(i)));
  }
}

template <class K>
struct kernel_command final : command {
  K kernel;
  explicit kernel_command(K&& k, std::size_t n) : kernel(std::move(k)) {
    items = n;
    splittable = true;
  }
  explicit kernel_command(const K& k, std::size_t n) : kernel(k) {
    items = n;
    splittable = true;
  }
  void run(std::size_t b, std::size_t e) override { run_items(kernel, items, b, e); }
};

// Fails the copy when a test armed crux_host_sycl::fail_copies_into for a
// range its destination overlaps (usm.cpp).
void check_copy_destination(const void* dst, std::size_t bytes);

// Byte copies split into 64 KiB pieces so large copies use the pool too.
struct copy_command final : command {
  static constexpr std::size_t piece = 65536;
  char* dst;
  const char* src;
  std::size_t bytes;
  copy_command(void* d, const void* s, std::size_t n)
      : dst(static_cast<char*>(d)), src(static_cast<const char*>(s)), bytes(n) {
    items = (n + piece - 1) / piece;
    splittable = true;
  }
  void run(std::size_t b, std::size_t e) override {
    const std::size_t lo = b * piece, hi = std::min(bytes, e * piece);
    if (hi <= lo) return;
    check_copy_destination(dst + lo, hi - lo);
    std::memmove(dst + lo, src + lo, hi - lo);
  }
};

template <class T>
struct fill_command final : command {
  T* dst;
  T value;
  fill_command(T* d, const T& v, std::size_t n) : dst(d), value(v) {
    items = n;
    splittable = true;
  }
  void run(std::size_t b, std::size_t e) override {
    for (std::size_t i = b; i < e; ++i) dst[i] = value;
  }
};

inline constexpr std::size_t max_work_items = INT_MAX;  // ids fit in 31 bits

}  // namespace detail

class handler {
 public:
  handler(const handler&) = delete;
  handler& operator=(const handler&) = delete;

  void depends_on(event e) { deps_.push_back(std::move(e.impl_)); }
  void depends_on(const std::vector<event>& evs) {
    for (auto& e : evs) deps_.push_back(e.impl_);
  }

  template <typename KernelName = detail::unnamed_kernel, typename K>
  void parallel_for(range<1> r, K&& k) {
    const std::size_t n = r.size();
    if (n > detail::max_work_items)
      detail::throw_error(errc::nd_range,
                          "parallel_for: a range of more than 2147483647 work items is not supported");
    set_command(std::make_unique<detail::kernel_command<std::decay_t<K>>>(std::forward<K>(k), n));
  }

  void memcpy(void* dest, const void* src, std::size_t bytes) {
    set_command(std::make_unique<detail::copy_command>(dest, src, bytes));
  }
  template <class T>
  void copy(const T* src, T* dest, std::size_t count) {
    memcpy(dest, src, count * sizeof(T));
  }
  void memset(void* ptr, int value, std::size_t bytes) {
    set_command(std::make_unique<detail::fill_command<unsigned char>>(
        static_cast<unsigned char*>(ptr), static_cast<unsigned char>(value), bytes));
  }
  template <class T>
  void fill(void* ptr, const T& pattern, std::size_t count) {
    set_command(std::make_unique<detail::fill_command<T>>(static_cast<T*>(ptr), pattern, count));
  }

  // Used by accessors: the command group uses buffer b.
  void crux_require(std::shared_ptr<detail::buffer_impl> b, bool write) {
    reqs_.push_back({std::move(b), write});
  }

 private:
  friend class queue;
  explicit handler(std::shared_ptr<detail::queue_impl> q) : q_(std::move(q)) {}

  void set_command(std::unique_ptr<detail::command> c) {
    if (cmd_)
      detail::throw_error(errc::runtime, "a command group may contain only one action");
    cmd_ = std::move(c);
  }
  event finalize() {
    return event(detail::detail_tag{},
                 detail::submit(q_, std::move(cmd_), std::move(deps_), reqs_));
  }

  std::shared_ptr<detail::queue_impl> q_;
  std::vector<std::shared_ptr<detail::event_impl>> deps_;
  std::vector<detail::requirement> reqs_;
  std::unique_ptr<detail::command> cmd_;
};

class queue {
 public:
  explicit queue(const property_list& pl = {}) : queue(device(), pl) {}
  explicit queue(const async_handler& h, const property_list& pl = {}) : queue(device(), h, pl) {}
  template <crux_device_selector S>
  explicit queue(const S& sel, const property_list& pl = {}) : queue(device(sel), pl) {}
  template <crux_device_selector S>
  explicit queue(const S& sel, const async_handler& h, const property_list& pl = {})
      : queue(device(sel), h, pl) {}
  explicit queue(const device& d, const property_list& pl = {}) : queue(d, async_handler{}, pl) {}
  explicit queue(const device& d, const async_handler& h, const property_list& = {})
      : impl_(detail::make_queue_impl(d.impl_, detail::default_context(d.impl_->platform), h)) {}
  explicit queue(const context& c, const device& d, const property_list& pl = {})
      : queue(c, d, async_handler{}, pl) {}
  explicit queue(const context& c, const device& d, const async_handler& h, const property_list& = {})
      : impl_(detail::make_queue_impl(d.impl_, c.impl_, h)) {}

  backend get_backend() const noexcept { return impl_->dev->be; }
  context get_context() const { return context(detail::detail_tag{}, impl_->ctx); }
  device get_device() const { return device(detail::detail_tag{}, impl_->dev); }
  bool is_in_order() const { return false; }
  template <class Param>
  typename Param::return_type get_info() const {
    if constexpr (std::is_same_v<Param, info::queue::context>) return get_context();
    else if constexpr (std::is_same_v<Param, info::queue::device>) return get_device();
    else static_assert(sizeof(Param) == 0, "unsupported queue query");
  }

  template <class CGF>
  event submit(CGF&& cgf) {
    handler h(impl_);
    cgf(h);
    return h.finalize();
  }

  void wait() { detail::wait_queue(*impl_); }
  void wait_and_throw() {
    detail::wait_queue(*impl_);
    detail::throw_queue_errors(*impl_);
  }
  void throw_asynchronous() { detail::throw_queue_errors(*impl_); }

  event memcpy(void* dest, const void* src, std::size_t bytes) {
    return submit([&](handler& h) { h.memcpy(dest, src, bytes); });
  }
  event memcpy(void* dest, const void* src, std::size_t bytes, event dep) {
    return submit([&](handler& h) { h.depends_on(dep); h.memcpy(dest, src, bytes); });
  }
  event memcpy(void* dest, const void* src, std::size_t bytes, const std::vector<event>& deps) {
    return submit([&](handler& h) { h.depends_on(deps); h.memcpy(dest, src, bytes); });
  }
  template <class T>
  event copy(const T* src, T* dest, std::size_t count) {
    return memcpy(dest, src, count * sizeof(T));
  }
  template <class T>
  event copy(const T* src, T* dest, std::size_t count, const std::vector<event>& deps) {
    return memcpy(dest, src, count * sizeof(T), deps);
  }
  event memset(void* ptr, int value, std::size_t bytes, const std::vector<event>& deps = {}) {
    return submit([&](handler& h) { h.depends_on(deps); h.memset(ptr, value, bytes); });
  }
  template <class T>
  event fill(void* ptr, const T& pattern, std::size_t count, const std::vector<event>& deps = {}) {
    return submit([&](handler& h) { h.depends_on(deps); h.fill(ptr, pattern, count); });
  }

  template <typename KernelName = detail::unnamed_kernel, typename K>
  event parallel_for(range<1> r, K&& k) {
    return submit([&](handler& h) { h.parallel_for<KernelName>(r, std::forward<K>(k)); });
  }
  template <typename KernelName = detail::unnamed_kernel, typename K>
  event parallel_for(range<1> r, event dep, K&& k) {
    return submit([&](handler& h) {
      h.depends_on(dep);
      h.parallel_for<KernelName>(r, std::forward<K>(k));
    });
  }
  template <typename KernelName = detail::unnamed_kernel, typename K>
  event parallel_for(range<1> r, const std::vector<event>& deps, K&& k) {
    return submit([&](handler& h) {
      h.depends_on(deps);
      h.parallel_for<KernelName>(r, std::forward<K>(k));
    });
  }

  friend bool operator==(const queue& a, const queue& b) { return a.impl_ == b.impl_; }
  friend bool operator!=(const queue& a, const queue& b) { return !(a == b); }

  queue(detail::detail_tag, std::shared_ptr<detail::queue_impl> i) : impl_(std::move(i)) {}
  std::shared_ptr<detail::queue_impl> impl_;
};

}  // namespace sycl

CRUX_SYCL_HASH(queue)

#endif  // CRUX_SYCL_DETAIL_QUEUE_HPP
