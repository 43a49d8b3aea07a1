// Basic vocabulary of the runtime: errors, index spaces, enumerations,
// properties. No runtime state lives here.
#ifndef CRUX_SYCL_DETAIL_DEFS_HPP
#define CRUX_SYCL_DETAIL_DEFS_HPP

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

namespace sycl {

class context;
class device;
class platform;
class queue;
class event;
class handler;

// ---------------------------------------------------------------- errors

enum class errc : int {
  success = 0,
  runtime,
  kernel,
  accessor,
  nd_range,
  event,
  kernel_argument,
  build,
  invalid,
  memory_allocation,
  platform,
  profiling,
  feature_not_supported,
  kernel_not_supported,
  backend_mismatch,
};

const std::error_category& sycl_category() noexcept;

inline std::error_code make_error_code(errc e) noexcept {
  return {static_cast<int>(e), sycl_category()};
}

}  // namespace sycl

template <>
struct std::is_error_code_enum<sycl::errc> : std::true_type {};

namespace sycl {

class exception : public virtual std::exception {
 public:
  exception(std::error_code ec, const std::string& what_arg)
      : ec_(ec), what_(std::make_shared<std::string>(what_arg)) {}
  exception(std::error_code ec, const char* what_arg) : exception(ec, std::string(what_arg)) {}
  exception(std::error_code ec) : exception(ec, ec.message()) {}
  exception(int ev, const std::error_category& cat, const std::string& what_arg)
      : exception(std::error_code(ev, cat), what_arg) {}
  exception(int ev, const std::error_category& cat) : exception(std::error_code(ev, cat)) {}
  exception(errc e, const std::string& what_arg) : exception(make_error_code(e), what_arg) {}
  exception(errc e, const char* what_arg) : exception(make_error_code(e), what_arg) {}

  const std::error_code& code() const noexcept { return ec_; }
  const std::error_category& category() const noexcept { return ec_.category(); }
  const char* what() const noexcept override { return what_->c_str(); }
  bool has_context() const noexcept { return false; }

 private:
  std::error_code ec_;
  std::shared_ptr<std::string> what_;
};

class exception_list {
 public:
  using value_type = std::exception_ptr;
  using reference = value_type&;
  using const_reference = const value_type&;
  using size_type = std::size_t;
  using iterator = std::vector<std::exception_ptr>::const_iterator;
  using const_iterator = iterator;

  exception_list() = default;
  explicit exception_list(std::vector<std::exception_ptr> l) : list_(std::move(l)) {}
  size_type size() const { return list_.size(); }
  iterator begin() const { return list_.begin(); }
  iterator end() const { return list_.end(); }

 private:
  std::vector<std::exception_ptr> list_;
};

using async_handler = std::function<void(sycl::exception_list)>;

// ---------------------------------------------------------- index spaces

namespace detail {
template <int D>
class array_base {
 public:
  static_assert(D >= 1 && D <= 3, "dimensions must be 1, 2 or 3");
  std::size_t get(int d) const { return v_[d]; }
  std::size_t& operator[](int d) { return v_[d]; }
  std::size_t operator[](int d) const { return v_[d]; }

 protected:
  std::size_t v_[D] = {};
};
}  // namespace detail

template <int D = 1>
class range : public detail::array_base<D> {
 public:
  range() = default;
  template <class... S>
    requires(sizeof...(S) == D && (std::is_convertible_v<S, std::size_t> && ...))
  range(S... s) {
    std::size_t a[] = {static_cast<std::size_t>(s)...};
    for (int i = 0; i < D; ++i) this->v_[i] = a[i];
  }
  std::size_t size() const {
    std::size_t n = 1;
    for (int i = 0; i < D; ++i) n *= this->v_[i];
    return n;
  }
  friend bool operator==(const range& a, const range& b) {
    for (int i = 0; i < D; ++i)
      if (a.v_[i] != b.v_[i]) return false;
    return true;
  }
  friend bool operator!=(const range& a, const range& b) { return !(a == b); }
};
range(std::size_t) -> range<1>;
range(std::size_t, std::size_t) -> range<2>;
range(std::size_t, std::size_t, std::size_t) -> range<3>;

template <int D = 1>
class id : public detail::array_base<D> {
 public:
  id() = default;
  template <class... S>
    requires(sizeof...(S) == D && (std::is_convertible_v<S, std::size_t> && ...))
  id(S... s) {
    std::size_t a[] = {static_cast<std::size_t>(s)...};
    for (int i = 0; i < D; ++i) this->v_[i] = a[i];
  }
  // A one-dimensional id is usable wherever an index is expected.
  // Comparisons and arithmetic of a one-dimensional id go through this.
  operator std::size_t() const
    requires(D == 1)
  {
    return this->v_[0];
  }
  friend bool operator==(const id& a, const id& b)
    requires(D > 1)
  {
    for (int i = 0; i < D; ++i)
      if (a.v_[i] != b.v_[i]) return false;
    return true;
  }
  friend bool operator!=(const id& a, const id& b)
    requires(D > 1)
  {
    return !(a == b);
  }
};
id(std::size_t) -> id<1>;
id(std::size_t, std::size_t) -> id<2>;
id(std::size_t, std::size_t, std::size_t) -> id<3>;

template <int D = 1, bool WithOffset = false>
class item {
 public:
  item() = delete;
  item(const range<D>& r, const id<D>& i) : range_(r), id_(i) {}
  id<D> get_id() const { return id_; }
  std::size_t get_id(int d) const { return id_[d]; }
  std::size_t operator[](int d) const { return id_[d]; }
  range<D> get_range() const { return range_; }
  std::size_t get_range(int d) const { return range_[d]; }
  std::size_t get_linear_id() const {
    std::size_t l = 0;
    for (int i = 0; i < D; ++i) l = l * range_[i] + id_[i];
    return l;
  }
  operator std::size_t() const
    requires(D == 1)
  {
    return id_[0];
  }

 private:
  range<D> range_;
  id<D> id_;
};

// ------------------------------------------------------------- backends

enum class backend : int {
  // The runtime's own host backend: the CPU device and its platform.
  ext_crux_host = 0,
  opencl = 1,
  // Basalt, the GPU driver interface of the emulated devices.
  ext_veld_basalt = 2,
};

// ---------------------------------------------------------------- aspects

enum class aspect : int {
  cpu = 1,
  gpu = 2,
  accelerator = 3,
  custom = 4,
  fp16 = 5,
  fp64 = 6,
  image = 9,
  online_compiler = 10,
  online_linker = 11,
  queue_profiling = 12,
  usm_device_allocations = 13,
  usm_host_allocations = 14,
  usm_shared_allocations = 15,
  usm_system_allocations = 17,
  usm_atomic_host_allocations = 26,
  usm_atomic_shared_allocations = 27,
  atomic64 = 28,
  emulated = 32,
  host_debuggable = 33,
  // The device reports its numeric device id
  // (sycl::ext::zanth::info::device::device_id).
  ext_zanth_device_id = 35,
};

// ------------------------------------------------------ access, memory

namespace access {
enum class mode {
  read = 1024,
  write,
  read_write,
  discard_write,
  discard_read_write,
  atomic,
};
enum class address_space : int {
  private_space = 0,
  global_space,
  constant_space,
  local_space,
  ext_intel_global_device_space,
  ext_intel_global_host_space,
  generic_space,
};
enum class decorated { no, yes, legacy };
enum class placeholder { false_t, true_t };
enum class fence_space { local_space, global_space, global_and_local };
}  // namespace access

using access_mode = access::mode;

enum class target {
  device = 2014,
  host_task,
  constant_buffer,
  local,
  host_buffer,
  global_buffer = device,
};
namespace access {
using target = sycl::target;
}

enum class memory_order { relaxed, acquire, release, acq_rel, seq_cst };
enum class memory_scope { work_item, sub_group, work_group, device, system };

struct read_only_tag_t {};
struct write_only_tag_t {};
struct read_write_tag_t {};
inline constexpr read_only_tag_t read_only{};
inline constexpr write_only_tag_t write_only{};
inline constexpr read_write_tag_t read_write{};

// ------------------------------------------------------------ properties

namespace property {
struct no_init {};
namespace queue {
struct enable_profiling {};
}  // namespace queue
}  // namespace property
inline constexpr property::no_init no_init{};

namespace detail {
template <class T> inline constexpr bool is_property = false;
template <> inline constexpr bool is_property<property::no_init> = true;
template <> inline constexpr bool is_property<property::queue::enable_profiling> = true;
}  // namespace detail

// The runtime has no property that changes behaviour; a property list is
// accepted wherever one is taken and otherwise ignored.
class property_list {
 public:
  property_list() = default;
  template <class... P>
    requires(sizeof...(P) > 0 && (detail::is_property<P> && ...))
  property_list(P...) {}
  template <class P>
  bool has_property() const noexcept { return false; }
};

// ---------------------------------------------------------- information

namespace info {

enum class device_type : unsigned {
  cpu = 1u << 1,
  gpu = 1u << 2,
  accelerator = 1u << 3,
  custom = 1u << 4,
  automatic = 1u << 5,
  host = 1u << 0,
  all = 0xffffffffu,
};

enum class fp_config {
  denorm,
  inf_nan,
  round_to_nearest,
  round_to_zero,
  round_to_inf,
  fma,
  correctly_rounded_divide_sqrt,
  soft_float,
};

enum class partition_property {
  no_partition,
  partition_equally,
  partition_by_counts,
  partition_by_affinity_domain,
};

enum class partition_affinity_domain {
  not_applicable,
  numa,
  L4_cache,
  L3_cache,
  L2_cache,
  L1_cache,
  next_partitionable,
};

enum class event_command_status { submitted, running, complete };

namespace device {
struct device_type { using return_type = info::device_type; };
struct vendor_id { using return_type = std::uint32_t; };
struct name { using return_type = std::string; };
struct vendor { using return_type = std::string; };
struct driver_version { using return_type = std::string; };
struct version { using return_type = std::string; };
struct backend_version { using return_type = std::string; };
struct max_compute_units { using return_type = std::uint32_t; };
struct max_work_group_size { using return_type = std::size_t; };
struct global_mem_size { using return_type = std::uint64_t; };
struct is_available { using return_type = bool; };
struct single_fp_config { using return_type = std::vector<info::fp_config>; };
struct double_fp_config { using return_type = std::vector<info::fp_config>; };
struct half_fp_config { using return_type = std::vector<info::fp_config>; };
struct partition_max_sub_devices { using return_type = std::uint32_t; };
struct partition_properties { using return_type = std::vector<info::partition_property>; };
struct partition_affinity_domains { using return_type = std::vector<info::partition_affinity_domain>; };
struct partition_type_property { using return_type = info::partition_property; };
struct partition_type_affinity_domain { using return_type = info::partition_affinity_domain; };
struct platform { using return_type = sycl::platform; };
struct parent_device { using return_type = sycl::device; };
struct aspects { using return_type = std::vector<sycl::aspect>; };
}  // namespace device

namespace platform {
struct name { using return_type = std::string; };
struct vendor { using return_type = std::string; };
struct version { using return_type = std::string; };
struct profile { using return_type = std::string; };
}  // namespace platform

namespace context {
struct platform { using return_type = sycl::platform; };
struct devices { using return_type = std::vector<sycl::device>; };
}  // namespace context

namespace queue {
struct context { using return_type = sycl::context; };
struct device { using return_type = sycl::device; };
}  // namespace queue

namespace event {
struct command_execution_status { using return_type = info::event_command_status; };
}  // namespace event

}  // namespace info

namespace ext::zanth::info::device {
// Numeric (PCI) device id; available when the device has
// aspect::ext_zanth_device_id, otherwise the query throws.
struct device_id { using return_type = std::uint32_t; };
}  // namespace ext::zanth::info::device

namespace usm {
enum class alloc { host = 0, device = 1, shared = 2, unknown = 3 };
}

}  // namespace sycl

#endif  // CRUX_SYCL_DETAIL_DEFS_HPP
