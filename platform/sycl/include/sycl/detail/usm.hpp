// Unified shared memory. Every allocation is host memory underneath; a
// registry remembers its kind and context so get_pointer_type answers as a
// device runtime would.
#ifndef CRUX_SYCL_DETAIL_USM_HPP
#define CRUX_SYCL_DETAIL_USM_HPP

#include "queue.hpp"

namespace sycl {

namespace detail {
void* usm_alloc(std::size_t alignment, std::size_t bytes, usm::alloc kind,
                const std::shared_ptr<context_impl>& ctx, const std::shared_ptr<device_impl>& dev);
void usm_free(void* p, const context_impl* ctx);
usm::alloc usm_kind(const void* p, const context_impl* ctx);
std::shared_ptr<device_impl> usm_device(const void* p, const context_impl* ctx);
}  // namespace detail

#define CRUX_SYCL_USM_KIND(NAME, KIND)                                                      \
  inline void* malloc_##NAME(std::size_t bytes, const device& d, const context& c,          \
                             const property_list& = {}) {                                   \
    return detail::usm_alloc(0, bytes, usm::alloc::KIND, c.impl_, d.impl_);                 \
  }                                                                                         \
  inline void* malloc_##NAME(std::size_t bytes, const queue& q, const property_list& = {})   \
  {                                                                                         \
    return detail::usm_alloc(0, bytes, usm::alloc::KIND, q.impl_->ctx, q.impl_->dev);       \
  }                                                                                         \
  template <class T>                                                                        \
  T* malloc_##NAME(std::size_t count, const device& d, const context& c,                    \
                   const property_list& = {}) {                                             \
    return static_cast<T*>(                                                                 \
        detail::usm_alloc(alignof(T), count * sizeof(T), usm::alloc::KIND, c.impl_, d.impl_)); \
  }                                                                                         \
  template <class T>                                                                        \
  T* malloc_##NAME(std::size_t count, const queue& q, const property_list& = {}) {          \
    return static_cast<T*>(detail::usm_alloc(alignof(T), count * sizeof(T), usm::alloc::KIND, \
                                             q.impl_->ctx, q.impl_->dev));                  \
  }                                                                                         \
  inline void* aligned_alloc_##NAME(std::size_t alignment, std::size_t bytes, const device& d, \
                                    const context& c, const property_list& = {}) {          \
    return detail::usm_alloc(alignment, bytes, usm::alloc::KIND, c.impl_, d.impl_);         \
  }                                                                                         \
  inline void* aligned_alloc_##NAME(std::size_t alignment, std::size_t bytes, const queue& q, \
                                    const property_list& = {}) {                            \
    return detail::usm_alloc(alignment, bytes, usm::alloc::KIND, q.impl_->ctx, q.impl_->dev); \
  }                                                                                         \
  template <class T>                                                                        \
  T* aligned_alloc_##NAME(std::size_t alignment, std::size_t count, const device& d,        \
                          const context& c, const property_list& = {}) {                    \
    return static_cast<T*>(detail::usm_alloc(std::max(alignment, alignof(T)),               \
                                             count * sizeof(T), usm::alloc::KIND, c.impl_,   \
                                             d.impl_));                                     \
  }                                                                                         \
  template <class T>                                                                        \
  T* aligned_alloc_##NAME(std::size_t alignment, std::size_t count, const queue& q,         \
                          const property_list& = {}) {                                      \
    return static_cast<T*>(detail::usm_alloc(std::max(alignment, alignof(T)),               \
                                             count * sizeof(T), usm::alloc::KIND,           \
                                             q.impl_->ctx, q.impl_->dev));                  \
  }

CRUX_SYCL_USM_KIND(device, device)
CRUX_SYCL_USM_KIND(shared, shared)
#undef CRUX_SYCL_USM_KIND

inline void* malloc_host(std::size_t bytes, const context& c, const property_list& = {}) {
  return detail::usm_alloc(0, bytes, usm::alloc::host, c.impl_, nullptr);
}
inline void* malloc_host(std::size_t bytes, const queue& q, const property_list& = {}) {
  return detail::usm_alloc(0, bytes, usm::alloc::host, q.impl_->ctx, nullptr);
}
template <class T>
T* malloc_host(std::size_t count, const context& c, const property_list& = {}) {
  return static_cast<T*>(detail::usm_alloc(alignof(T), count * sizeof(T), usm::alloc::host, c.impl_, nullptr));
}
template <class T>
T* malloc_host(std::size_t count, const queue& q, const property_list& = {}) {
  return static_cast<T*>(
      detail::usm_alloc(alignof(T), count * sizeof(T), usm::alloc::host, q.impl_->ctx, nullptr));
}
inline void* aligned_alloc_host(std::size_t alignment, std::size_t bytes, const context& c,
                                const property_list& = {}) {
  return detail::usm_alloc(alignment, bytes, usm::alloc::host, c.impl_, nullptr);
}
inline void* aligned_alloc_host(std::size_t alignment, std::size_t bytes, const queue& q,
                                const property_list& = {}) {
  return detail::usm_alloc(alignment, bytes, usm::alloc::host, q.impl_->ctx, nullptr);
}
template <class T>
T* aligned_alloc_host(std::size_t alignment, std::size_t count, const context& c,
                      const property_list& = {}) {
  return static_cast<T*>(detail::usm_alloc(std::max(alignment, alignof(T)), count * sizeof(T),
                                           usm::alloc::host, c.impl_, nullptr));
}
template <class T>
T* aligned_alloc_host(std::size_t alignment, std::size_t count, const queue& q,
                      const property_list& = {}) {
  return static_cast<T*>(detail::usm_alloc(std::max(alignment, alignof(T)), count * sizeof(T),
                                           usm::alloc::host, q.impl_->ctx, nullptr));
}

inline void* malloc(std::size_t bytes, const queue& q, usm::alloc kind, const property_list& = {}) {
  return detail::usm_alloc(0, bytes, kind, q.impl_->ctx, kind == usm::alloc::host ? nullptr : q.impl_->dev);
}
template <class T>
T* malloc(std::size_t count, const queue& q, usm::alloc kind, const property_list& = {}) {
  return static_cast<T*>(detail::usm_alloc(alignof(T), count * sizeof(T), kind, q.impl_->ctx,
                                           kind == usm::alloc::host ? nullptr : q.impl_->dev));
}

inline void free(void* p, const context& c) { detail::usm_free(p, c.impl_.get()); }
inline void free(void* p, const queue& q) { detail::usm_free(p, q.impl_->ctx.get()); }

inline usm::alloc get_pointer_type(const void* p, const context& c) {
  return detail::usm_kind(p, c.impl_.get());
}
inline device get_pointer_device(const void* p, const context& c) {
  auto d = detail::usm_device(p, c.impl_.get());
  if (!d) detail::throw_error(errc::invalid, "pointer is not a device or shared USM allocation of this context");
  return device(detail::detail_tag{}, std::move(d));
}

}  // namespace sycl

#endif  // CRUX_SYCL_DETAIL_USM_HPP
