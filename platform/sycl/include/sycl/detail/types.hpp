// Value types used inside kernels: multi_ptr, vec, atomic_ref, span,
// bit_cast, and the half extras that need the standard library.
#ifndef CRUX_SYCL_DETAIL_TYPES_HPP
#define CRUX_SYCL_DETAIL_TYPES_HPP

#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "defs.hpp"
#include "half_type.hpp"

template <>
class std::numeric_limits<sycl::half> {
 public:
  static constexpr bool is_specialized = true;
  static constexpr bool is_signed = true;
  static constexpr bool is_integer = false;
  static constexpr bool is_exact = false;
  static constexpr bool has_infinity = true;
  static constexpr bool has_quiet_NaN = true;
  static constexpr bool has_signaling_NaN = true;
  static constexpr float_denorm_style has_denorm = denorm_present;
  static constexpr bool has_denorm_loss = false;
  static constexpr bool is_iec559 = true;
  static constexpr bool is_bounded = true;
  static constexpr bool is_modulo = false;
  static constexpr bool traps = false;
  static constexpr bool tinyness_before = false;
  static constexpr float_round_style round_style = round_to_nearest;
  static constexpr int digits = 11;
  static constexpr int digits10 = 3;
  static constexpr int max_digits10 = 5;
  static constexpr int radix = 2;
  static constexpr int min_exponent = -13;
  static constexpr int min_exponent10 = -4;
  static constexpr int max_exponent = 16;
  static constexpr int max_exponent10 = 4;
  static constexpr sycl::half min() noexcept { return std::bit_cast<sycl::half>(std::uint16_t{0x0400}); }
  static constexpr sycl::half lowest() noexcept { return std::bit_cast<sycl::half>(std::uint16_t{0xfbff}); }
  static constexpr sycl::half max() noexcept { return std::bit_cast<sycl::half>(std::uint16_t{0x7bff}); }
  static constexpr sycl::half epsilon() noexcept { return std::bit_cast<sycl::half>(std::uint16_t{0x1400}); }
  static constexpr sycl::half round_error() noexcept { return std::bit_cast<sycl::half>(std::uint16_t{0x3800}); }
  static constexpr sycl::half infinity() noexcept { return std::bit_cast<sycl::half>(std::uint16_t{0x7c00}); }
  static constexpr sycl::half quiet_NaN() noexcept { return std::bit_cast<sycl::half>(std::uint16_t{0x7e00}); }
  static constexpr sycl::half signaling_NaN() noexcept { return std::bit_cast<sycl::half>(std::uint16_t{0x7d00}); }
  static constexpr sycl::half denorm_min() noexcept { return std::bit_cast<sycl::half>(std::uint16_t{0x0001}); }
};

template <>
struct std::hash<sycl::half> {
  std::size_t operator()(sycl::half h) const noexcept {
    return std::hash<std::uint16_t>()(std::bit_cast<std::uint16_t>(h));
  }
};

namespace sycl {

template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return std::bit_cast<To>(from);
}

// ------------------------------------------------------------- multi_ptr

template <typename ElementType, access::address_space Space,
          access::decorated DecorateAddress = access::decorated::legacy>
class multi_ptr {
 public:
  using value_type = ElementType;
  using pointer = ElementType*;
  using reference = ElementType&;
  using difference_type = std::ptrdiff_t;
  static constexpr access::address_space address_space = Space;

  multi_ptr() = default;
  multi_ptr(std::nullptr_t) {}
  explicit multi_ptr(ElementType* p) : p_(p) {}
  // A pointer to T converts to a pointer to const T.
  template <class U, access::decorated D>
    requires(std::is_same_v<const U, ElementType> && !std::is_const_v<U>)
  multi_ptr(const multi_ptr<U, Space, D>& o) : p_(o.get_raw()) {}

  ElementType* get() const noexcept { return p_; }
  ElementType* get_raw() const noexcept { return p_; }
  ElementType* get_decorated() const noexcept { return p_; }
  operator ElementType*() const noexcept
    requires(DecorateAddress == access::decorated::legacy)
  {
    return p_;
  }
  ElementType& operator*() const { return *p_; }
  ElementType* operator->() const { return p_; }
  ElementType& operator[](std::ptrdiff_t i) const { return p_[i]; }
  multi_ptr& operator++() { ++p_; return *this; }
  multi_ptr& operator--() { --p_; return *this; }
  multi_ptr& operator+=(std::ptrdiff_t d) { p_ += d; return *this; }
  multi_ptr& operator-=(std::ptrdiff_t d) { p_ -= d; return *this; }
  friend multi_ptr operator+(multi_ptr a, std::ptrdiff_t d) { return multi_ptr(a.p_ + d); }
  friend multi_ptr operator-(multi_ptr a, std::ptrdiff_t d) { return multi_ptr(a.p_ - d); }
  friend std::ptrdiff_t operator-(multi_ptr a, multi_ptr b) { return a.p_ - b.p_; }
  friend bool operator==(const multi_ptr& a, const multi_ptr& b) { return a.p_ == b.p_; }
  friend bool operator!=(const multi_ptr& a, const multi_ptr& b) { return a.p_ != b.p_; }

 private:
  ElementType* p_ = nullptr;
};

template <typename T, access::decorated D = access::decorated::legacy>
using global_ptr = multi_ptr<T, access::address_space::global_space, D>;
template <typename T, access::decorated D = access::decorated::legacy>
using local_ptr = multi_ptr<T, access::address_space::local_space, D>;
template <typename T, access::decorated D = access::decorated::legacy>
using private_ptr = multi_ptr<T, access::address_space::private_space, D>;
template <typename T, access::decorated D = access::decorated::legacy>
using generic_ptr = multi_ptr<T, access::address_space::generic_space, D>;

template <access::address_space Space, access::decorated D, typename T>
multi_ptr<T, Space, D> address_space_cast(T* p) {
  return multi_ptr<T, Space, D>(p);
}

// ------------------------------------------------------------------- vec

template <typename T, int N>
class alignas(sizeof(T) * (N == 3 ? 4 : N)) vec {
  static_assert(N == 1 || N == 2 || N == 3 || N == 4 || N == 8 || N == 16,
                "vec has 1, 2, 3, 4, 8 or 16 elements");

 public:
  using element_type = T;
  using value_type = T;

  vec() = default;
  explicit constexpr vec(const T& v) {
    for (int i = 0; i < N; ++i) e_[i] = v;
  }
  template <class... A>
    requires(sizeof...(A) == N && N > 1 && (std::is_convertible_v<A, T> && ...))
  constexpr vec(const A&... a) : e_{static_cast<T>(a)...} {}

  static constexpr std::size_t size() noexcept { return N; }
  std::size_t get_size() const noexcept { return sizeof(vec); }
  std::size_t get_count() const noexcept { return N; }

  T& operator[](int i) { return e_[i]; }
  const T& operator[](int i) const { return e_[i]; }
  T& x() { return e_[0]; }
  T& y() requires(N >= 2) { return e_[1]; }
  T& z() requires(N >= 3) { return e_[2]; }
  T& w() requires(N >= 4) { return e_[3]; }
  const T& x() const { return e_[0]; }
  const T& y() const requires(N >= 2) { return e_[1]; }
  const T& z() const requires(N >= 3) { return e_[2]; }
  const T& w() const requires(N >= 4) { return e_[3]; }

  // Loads elements offset*N ... offset*N + N-1 from ptr.
  template <class U, access::address_space S, access::decorated D>
    requires(std::is_same_v<std::remove_const_t<U>, T>)
  void load(std::size_t offset, multi_ptr<U, S, D> ptr) {
    for (int i = 0; i < N; ++i) e_[i] = ptr.get_raw()[offset * N + i];
  }
  template <access::address_space S, access::decorated D>
  void store(std::size_t offset, multi_ptr<T, S, D> ptr) const {
    for (int i = 0; i < N; ++i) ptr.get_raw()[offset * N + i] = e_[i];
  }

#define CRUX_VEC_OP(op)                                                          \
  friend vec operator op(const vec& a, const vec& b) {                           \
    vec r;                                                                       \
    for (int i = 0; i < N; ++i) r.e_[i] = a.e_[i] op b.e_[i];                    \
    return r;                                                                    \
  }                                                                              \
  friend vec operator op(const vec& a, const T& b) { return a op vec(b); }       \
  friend vec operator op(const T& a, const vec& b) { return vec(a) op b; }       \
  vec& operator op##=(const vec& b) { return *this = *this op b; }               \
  vec& operator op##=(const T& b) { return *this = *this op vec(b); }
  CRUX_VEC_OP(+)
  CRUX_VEC_OP(-)
  CRUX_VEC_OP(*)
  CRUX_VEC_OP(/)
#undef CRUX_VEC_OP
  friend vec operator-(const vec& a) {
    vec r;
    for (int i = 0; i < N; ++i) r.e_[i] = -a.e_[i];
    return r;
  }

 private:
  T e_[N == 3 ? 4 : N];
};

// ------------------------------------------------------------ atomic_ref

template <typename T, memory_order DefaultOrder, memory_scope DefaultScope,
          access::address_space Space = access::address_space::generic_space>
class atomic_ref {
  static_assert(std::is_integral_v<T> || std::is_floating_point_v<T> || std::is_pointer_v<T>,
                "atomic_ref needs an integral, floating-point or pointer type");
  static constexpr int native(memory_order o) {
    switch (o) {
      case memory_order::relaxed: return __ATOMIC_RELAXED;
      case memory_order::acquire: return __ATOMIC_ACQUIRE;
      case memory_order::release: return __ATOMIC_RELEASE;
      case memory_order::acq_rel: return __ATOMIC_ACQ_REL;
      default: return __ATOMIC_SEQ_CST;
    }
  }
  static constexpr int load_order(memory_order o) {
    return o == memory_order::release ? __ATOMIC_RELAXED
           : o == memory_order::acq_rel ? __ATOMIC_ACQUIRE : native(o);
  }

 public:
  using value_type = T;
  static constexpr std::size_t required_alignment = alignof(T);
  static constexpr bool is_always_lock_free = true;
  static constexpr memory_order default_read_order =
      DefaultOrder == memory_order::acq_rel ? memory_order::acquire : DefaultOrder;
  static constexpr memory_order default_write_order =
      DefaultOrder == memory_order::acq_rel ? memory_order::release : DefaultOrder;
  static constexpr memory_order default_read_modify_write_order = DefaultOrder;
  static constexpr memory_scope default_scope = DefaultScope;

  explicit atomic_ref(T& ref) : p_(&ref) {}
  atomic_ref(const atomic_ref&) noexcept = default;
  atomic_ref& operator=(const atomic_ref&) = delete;

  bool is_lock_free() const noexcept { return true; }
  void store(T v, memory_order o = default_write_order, memory_scope = DefaultScope) const noexcept {
    __atomic_store(p_, &v, native(o));
  }
  T operator=(T v) const noexcept { store(v); return v; }
  T load(memory_order o = default_read_order, memory_scope = DefaultScope) const noexcept {
    T r;
    __atomic_load(p_, &r, load_order(o));
    return r;
  }
  operator T() const noexcept { return load(); }
  T exchange(T v, memory_order o = DefaultOrder, memory_scope = DefaultScope) const noexcept {
    T r;
    __atomic_exchange(p_, &v, &r, native(o));
    return r;
  }
  bool compare_exchange_strong(T& expected, T desired, memory_order o = DefaultOrder,
                               memory_scope = DefaultScope) const noexcept {
    return __atomic_compare_exchange(p_, &expected, &desired, false, native(o), load_order(o));
  }
  bool compare_exchange_weak(T& expected, T desired, memory_order o = DefaultOrder,
                             memory_scope = DefaultScope) const noexcept {
    return __atomic_compare_exchange(p_, &expected, &desired, true, native(o), load_order(o));
  }

  T fetch_add(T v, memory_order o = DefaultOrder, memory_scope s = DefaultScope) const noexcept {
    if constexpr (std::is_integral_v<T>) return __atomic_fetch_add(p_, v, native(o));
    else return update([v](T x) { return x + v; }, o, s);
  }
  T fetch_sub(T v, memory_order o = DefaultOrder, memory_scope s = DefaultScope) const noexcept {
    if constexpr (std::is_integral_v<T>) return __atomic_fetch_sub(p_, v, native(o));
    else return update([v](T x) { return x - v; }, o, s);
  }
  T fetch_and(T v, memory_order o = DefaultOrder, memory_scope = DefaultScope) const noexcept
    requires std::is_integral_v<T>
  {
    return __atomic_fetch_and(p_, v, native(o));
  }
  T fetch_or(T v, memory_order o = DefaultOrder, memory_scope = DefaultScope) const noexcept
    requires std::is_integral_v<T>
  {
    return __atomic_fetch_or(p_, v, native(o));
  }
  T fetch_xor(T v, memory_order o = DefaultOrder, memory_scope = DefaultScope) const noexcept
    requires std::is_integral_v<T>
  {
    return __atomic_fetch_xor(p_, v, native(o));
  }
  T fetch_min(T v, memory_order o = DefaultOrder, memory_scope s = DefaultScope) const noexcept {
    return update([v](T x) { return v < x ? v : x; }, o, s);
  }
  T fetch_max(T v, memory_order o = DefaultOrder, memory_scope s = DefaultScope) const noexcept {
    return update([v](T x) { return v > x ? v : x; }, o, s);
  }
  T operator|=(T v) const noexcept requires std::is_integral_v<T> { return fetch_or(v) | v; }
  T operator&=(T v) const noexcept requires std::is_integral_v<T> { return fetch_and(v) & v; }
  T operator+=(T v) const noexcept { return fetch_add(v) + v; }
  T operator-=(T v) const noexcept { return fetch_sub(v) - v; }

 private:
  template <class F>
  T update(F f, memory_order o, memory_scope s) const noexcept {
    T old = load(memory_order::relaxed);
    while (!compare_exchange_weak(old, f(old), o, s)) {
    }
    return old;
  }
  T* p_;
};

// ------------------------------------------------------------------ span

inline constexpr std::size_t dynamic_extent = static_cast<std::size_t>(-1);

template <typename ElementType, std::size_t Extent = dynamic_extent>
class span {
  static_assert(Extent == dynamic_extent, "only spans of dynamic extent are supported");

 public:
  using element_type = ElementType;
  using value_type = std::remove_cv_t<ElementType>;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using pointer = ElementType*;
  using const_pointer = const ElementType*;
  using reference = ElementType&;
  using const_reference = const ElementType&;
  using iterator = ElementType*;
  static constexpr std::size_t extent = Extent;

  constexpr span() noexcept = default;
  constexpr span(pointer p, size_type n) : p_(p), n_(n) {}
  constexpr span(pointer first, pointer last) : p_(first), n_(static_cast<size_type>(last - first)) {}
  template <std::size_t N>
  constexpr span(element_type (&a)[N]) noexcept : p_(a), n_(N) {}
  template <class C>
    requires(!std::is_same_v<std::remove_cvref_t<C>, span> && !std::is_array_v<std::remove_cvref_t<C>> &&
             requires(C& c) {
               { std::data(c) } -> std::convertible_to<pointer>;
               std::size(c);
             })
  constexpr span(C&& c) : p_(std::data(c)), n_(std::size(c)) {}
  template <class U, std::size_t E>
    requires(std::is_convertible_v<U (*)[], ElementType (*)[]>)
  constexpr span(const span<U, E>& o) noexcept : p_(o.data()), n_(o.size()) {}
  constexpr span(const span&) noexcept = default;
  constexpr span& operator=(const span&) noexcept = default;

  constexpr iterator begin() const noexcept { return p_; }
  constexpr iterator end() const noexcept { return p_ + n_; }
  constexpr reference front() const { return p_[0]; }
  constexpr reference back() const { return p_[n_ - 1]; }
  constexpr reference operator[](size_type i) const { return p_[i]; }
  constexpr pointer data() const noexcept { return p_; }
  constexpr size_type size() const noexcept { return n_; }
  constexpr size_type size_bytes() const noexcept { return n_ * sizeof(ElementType); }
  [[nodiscard]] constexpr bool empty() const noexcept { return n_ == 0; }
  constexpr span first(size_type c) const { return span(p_, c); }
  constexpr span last(size_type c) const { return span(p_ + n_ - c, c); }
  constexpr span subspan(size_type off, size_type c = dynamic_extent) const {
    return span(p_ + off, c == dynamic_extent ? n_ - off : c);
  }

 private:
  pointer p_ = nullptr;
  size_type n_ = 0;
};

template <class T, std::size_t N>
span(T (&)[N]) -> span<T>;
template <class T, std::size_t N>
span(std::array<T, N>&) -> span<T>;
template <class T, std::size_t N>
span(const std::array<T, N>&) -> span<const T>;
template <class C>
span(C&) -> span<std::remove_pointer_t<decltype(std::data(std::declval<C&>()))>>;
template <class T>
span(T*, std::size_t) -> span<T>;

}  // namespace sycl

#endif  // CRUX_SYCL_DETAIL_TYPES_HPP
