// buffer, device accessors and host accessors.
//
// A buffer's storage lives in the runtime for as long as any buffer or
// accessor refers to it. Device accessors order the command groups that use
// one buffer (readers after the last writer, a writer after everything
// before it); host accessors wait for that device work and hold later device
// work back until they are destroyed. The last handle of a buffer made from
// host memory waits for all work on the buffer and then writes the data back
// to that memory; the last handle of any other buffer does not wait.
#ifndef CRUX_SYCL_DETAIL_BUFFER_HPP
#define CRUX_SYCL_DETAIL_BUFFER_HPP

#include <cstdlib>

#include "queue.hpp"
#include "types.hpp"

namespace sycl {

namespace detail {

template <class T>
class aligned_allocator {
 public:
  using value_type = T;
  static constexpr std::size_t alignment = alignof(T) > 64 ? alignof(T) : 64;
  aligned_allocator() noexcept = default;
  template <class U>
  aligned_allocator(const aligned_allocator<U>&) noexcept {}
  template <class U>
  struct rebind {
    using other = aligned_allocator<U>;
  };
  T* allocate(std::size_t n) {
    const std::size_t bytes = ((n ? n : 1) * sizeof(T) + alignment - 1) / alignment * alignment;
    void* p = std::aligned_alloc(alignment, bytes);
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t) noexcept { std::free(p); }
  template <class U>
  bool operator==(const aligned_allocator<U>&) const noexcept { return true; }
  template <class U>
  bool operator!=(const aligned_allocator<U>&) const noexcept { return false; }
};

// Storage of a buffer of at most kInlineBytes bytes from the default
// allocator: held inside the buffer_impl object, one allocation instead of
// three (small buffers are made on every call, e.g. a default status buffer).
inline constexpr std::size_t kInlineBytes = 64;
struct inline_buffer_impl final : buffer_impl {
  alignas(64) unsigned char bytes_inline[kInlineBytes];
};

// Held by every buffer handle of one buffer; the last one writes back.
struct buffer_owner {
  std::shared_ptr<buffer_impl> impl;
  void* final_data = nullptr;
  bool write_back = false;
  // Waits only when there is something to write back: the storage itself
  // stays alive with the accessors of the work that still uses it.
  ~buffer_owner() {
    if (!impl || !write_back || !final_data) return;
    wait_buffer_idle(*impl);
    std::memcpy(final_data, impl->data, impl->bytes);
  }
};

// A live host accessor: releases its hold on the buffer when the last copy
// goes, before the owner reference (and so the write-back) is dropped.
struct host_hold {
  std::shared_ptr<buffer_owner> owner;
  std::shared_ptr<event_impl> ev;
  ~host_hold() { release_host_access(ev); }
};

template <access_mode M>
inline constexpr bool writes = M != access_mode::read;

}  // namespace detail

template <typename DataT, int Dims = 1,
          access_mode AccessMode = std::is_const_v<DataT> ? access_mode::read : access_mode::read_write,
          target AccessTarget = target::device,
          access::placeholder IsPlaceholder = access::placeholder::false_t>
class accessor;

template <typename DataT, int Dims = 1,
          access_mode AccessMode = std::is_const_v<DataT> ? access_mode::read : access_mode::read_write>
class host_accessor;

template <typename T, int Dims = 1,
          typename AllocatorT = detail::aligned_allocator<std::remove_const_t<T>>>
class buffer {
  static_assert(Dims == 1, "only one-dimensional buffers are supported");
  using elem = std::remove_const_t<T>;

 public:
  using value_type = T;
  using reference = T&;
  using const_reference = const T&;
  using allocator_type = AllocatorT;

  buffer(const range<1>& r, const property_list& = {}) : buffer(r, AllocatorT()) {}
  buffer(const range<1>& r, AllocatorT alloc, const property_list& = {}) {
    init(r.size(), alloc);
    std::memset(owner_->impl->data, 0, owner_->impl->bytes);
  }
  // From host data: copied in now, copied back when the last handle goes.
  buffer(T* host_data, const range<1>& r, const property_list& = {}) {
    init(r.size(), AllocatorT());
    std::memcpy(owner_->impl->data, host_data, owner_->impl->bytes);
    if constexpr (!std::is_const_v<T>) {
      owner_->final_data = host_data;
      owner_->write_back = true;
    }
  }
  // From read-only host data: copied in, never written back.
  buffer(const T* host_data, const range<1>& r, const property_list& = {})
    requires(!std::is_const_v<T>)
  {
    init(r.size(), AllocatorT());
    std::memcpy(owner_->impl->data, host_data, owner_->impl->bytes);
  }

  range<1> get_range() const { return range<1>(n_); }
  std::size_t size() const noexcept { return n_; }
  std::size_t get_count() const noexcept { return n_; }
  std::size_t byte_size() const noexcept { return n_ * sizeof(T); }
  std::size_t get_size() const noexcept { return byte_size(); }

  void set_final_data(std::nullptr_t) { owner_->final_data = nullptr; }
  void set_final_data(elem* p) {
    owner_->final_data = p;
    owner_->write_back = true;
  }
  void set_write_back(bool flag = true) { owner_->write_back = flag; }

  template <access_mode M = access_mode::read_write, target Tg = target::device>
  accessor<T, 1, M, Tg> get_access(handler& h) {
    return accessor<T, 1, M, Tg>(*this, h);
  }
  accessor<T, 1, access_mode::read> get_access(handler& h, read_only_tag_t) {
    return accessor<T, 1, access_mode::read>(*this, h);
  }
  accessor<T, 1, access_mode::write> get_access(handler& h, write_only_tag_t) {
    return accessor<T, 1, access_mode::write>(*this, h);
  }
  accessor<T, 1, access_mode::read_write> get_access(handler& h, read_write_tag_t) {
    return accessor<T, 1, access_mode::read_write>(*this, h);
  }

  host_accessor<T, 1, access_mode::read_write> get_host_access() {
    return host_accessor<T, 1, access_mode::read_write>(*this);
  }
  host_accessor<T, 1, access_mode::read> get_host_access(read_only_tag_t) {
    return host_accessor<T, 1, access_mode::read>(*this);
  }
  host_accessor<T, 1, access_mode::write> get_host_access(write_only_tag_t) {
    return host_accessor<T, 1, access_mode::write>(*this);
  }
  host_accessor<T, 1, access_mode::read_write> get_host_access(read_write_tag_t) {
    return host_accessor<T, 1, access_mode::read_write>(*this);
  }

  friend bool operator==(const buffer& a, const buffer& b) { return a.owner_ == b.owner_; }
  friend bool operator!=(const buffer& a, const buffer& b) { return !(a == b); }

  std::shared_ptr<detail::buffer_owner> crux_owner() const { return owner_; }

 private:
  void init(std::size_t n, AllocatorT alloc) {
    n_ = n;
    if constexpr (std::is_same_v<AllocatorT, detail::aligned_allocator<elem>> && alignof(elem) <= 64) {
      if ((n ? n : 1) * sizeof(T) <= detail::kInlineBytes) {
        auto impl = std::make_shared<detail::inline_buffer_impl>();
        impl->data = impl->bytes_inline;
        impl->bytes = n * sizeof(T);
        owner_ = std::make_shared<detail::buffer_owner>();
        owner_->impl = std::move(impl);
        return;
      }
    }
    using traits = std::allocator_traits<AllocatorT>;
    elem* p = traits::allocate(alloc, n ? n : 1);
    auto impl = std::make_shared<detail::buffer_impl>();
    impl->data = p;
    impl->bytes = n * sizeof(T);
    impl->storage = std::shared_ptr<void>(p, [alloc, n](void* q) mutable {
      std::allocator_traits<AllocatorT>::deallocate(alloc, static_cast<elem*>(q), n ? n : 1);
    });
    owner_ = std::make_shared<detail::buffer_owner>();
    owner_->impl = std::move(impl);
  }

  std::shared_ptr<detail::buffer_owner> owner_;
  std::size_t n_ = 0;
};

template <class T>
buffer(T*, const range<1>&, const property_list& = {}) -> buffer<T, 1>;

// Device accessor: a pointer and a length inside the kernel; registers the
// buffer with the command group when made from a handler.
template <typename DataT, int Dims, access_mode AccessMode, target AccessTarget,
          access::placeholder IsPlaceholder>
class accessor {
  static_assert(Dims == 1, "only one-dimensional accessors are supported");

 public:
  using value_type = std::conditional_t<AccessMode == access_mode::read,
                                        const std::remove_const_t<DataT>, DataT>;
  using reference = value_type&;
  using const_reference = const value_type&;
  using iterator = value_type*;

  accessor() = default;
  template <class T, class A>
  accessor(buffer<T, 1, A>& b, handler& h, const property_list& = {})
      : ptr_(static_cast<value_type*>(b.crux_owner()->impl->data)),
        n_(b.size()),
        keep_(b.crux_owner()->impl) {
    h.crux_require(keep_, detail::writes<AccessMode>);
  }
  template <class T, class A, class Tag>
    requires(std::is_same_v<Tag, read_only_tag_t> || std::is_same_v<Tag, write_only_tag_t> ||
             std::is_same_v<Tag, read_write_tag_t>)
  accessor(buffer<T, 1, A>& b, handler& h, Tag, const property_list& pl = {}) : accessor(b, h, pl) {}

  reference operator[](id<1> i) const { return ptr_[i[0]]; }
  reference operator[](std::size_t i) const { return ptr_[i]; }
  std::size_t size() const noexcept { return n_; }
  std::size_t byte_size() const noexcept { return n_ * sizeof(DataT); }
  std::size_t get_count() const noexcept { return n_; }
  range<1> get_range() const { return range<1>(n_); }
  id<1> get_offset() const { return id<1>(0); }
  bool empty() const noexcept { return n_ == 0; }
  global_ptr<value_type> get_pointer() const noexcept { return global_ptr<value_type>(ptr_); }
  template <access::decorated D = access::decorated::no>
  global_ptr<value_type, D> get_multi_ptr() const noexcept {
    return global_ptr<value_type, D>(ptr_);
  }
  iterator begin() const noexcept { return ptr_; }
  iterator end() const noexcept { return ptr_ + n_; }

 private:
  value_type* ptr_ = nullptr;
  std::size_t n_ = 0;
  std::shared_ptr<detail::buffer_impl> keep_;
};

template <class T, class A>
accessor(buffer<T, 1, A>&, handler&) -> accessor<T, 1, access_mode::read_write>;
template <class T, class A>
accessor(buffer<T, 1, A>&, handler&, read_only_tag_t) -> accessor<T, 1, access_mode::read>;
template <class T, class A>
accessor(buffer<T, 1, A>&, handler&, write_only_tag_t) -> accessor<T, 1, access_mode::write>;
template <class T, class A>
accessor(buffer<T, 1, A>&, handler&, read_write_tag_t) -> accessor<T, 1, access_mode::read_write>;
template <class T, class A>
accessor(buffer<T, 1, A>&, handler&, read_only_tag_t, const property_list&) -> accessor<T, 1, access_mode::read>;
template <class T, class A>
accessor(buffer<T, 1, A>&, handler&, write_only_tag_t, const property_list&) -> accessor<T, 1, access_mode::write>;
template <class T, class A>
accessor(buffer<T, 1, A>&, handler&, read_write_tag_t, const property_list&) -> accessor<T, 1, access_mode::read_write>;

template <typename DataT, int Dims, access_mode AccessMode>
class host_accessor {
  static_assert(Dims == 1, "only one-dimensional accessors are supported");

 public:
  using value_type = std::conditional_t<AccessMode == access_mode::read,
                                        const std::remove_const_t<DataT>, DataT>;
  using reference = value_type&;
  using const_reference = const value_type&;
  using iterator = value_type*;

  host_accessor() = default;
  template <class T, class A>
  explicit host_accessor(buffer<T, 1, A>& b, const property_list& = {}) : n_(b.size()) {
    auto owner = b.crux_owner();
    ptr_ = static_cast<value_type*>(owner->impl->data);
    auto ev = detail::acquire_host_access(*owner->impl, detail::writes<AccessMode>);
    hold_ = std::make_shared<detail::host_hold>();
    hold_->owner = std::move(owner);
    hold_->ev = std::move(ev);
  }
  template <class T, class A, class Tag>
    requires(std::is_same_v<Tag, read_only_tag_t> || std::is_same_v<Tag, write_only_tag_t> ||
             std::is_same_v<Tag, read_write_tag_t>)
  host_accessor(buffer<T, 1, A>& b, Tag, const property_list& pl = {}) : host_accessor(b, pl) {}

  reference operator[](id<1> i) const { return ptr_[i[0]]; }
  reference operator[](std::size_t i) const { return ptr_[i]; }
  std::size_t size() const noexcept { return n_; }
  std::size_t byte_size() const noexcept { return n_ * sizeof(DataT); }
  std::size_t get_count() const noexcept { return n_; }
  range<1> get_range() const { return range<1>(n_); }
  bool empty() const noexcept { return n_ == 0; }
  value_type* get_pointer() const noexcept { return ptr_; }
  iterator begin() const noexcept { return ptr_; }
  iterator end() const noexcept { return ptr_ + n_; }

 private:
  value_type* ptr_ = nullptr;
  std::size_t n_ = 0;
  std::shared_ptr<detail::host_hold> hold_;
};

template <class T, class A>
host_accessor(buffer<T, 1, A>&) -> host_accessor<T, 1, access_mode::read_write>;
template <class T, class A>
host_accessor(buffer<T, 1, A>&, read_only_tag_t) -> host_accessor<T, 1, access_mode::read>;
template <class T, class A>
host_accessor(buffer<T, 1, A>&, write_only_tag_t) -> host_accessor<T, 1, access_mode::write>;
template <class T, class A>
host_accessor(buffer<T, 1, A>&, read_write_tag_t) -> host_accessor<T, 1, access_mode::read_write>;

}  // namespace sycl

template <typename T, int D, typename A>
struct std::hash<sycl::buffer<T, D, A>> {
  std::size_t operator()(const sycl::buffer<T, D, A>& b) const noexcept {
    return std::hash<const void*>()(b.crux_owner().get());
  }
};

#endif  // CRUX_SYCL_DETAIL_BUFFER_HPP
