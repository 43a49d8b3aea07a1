// platform, device, context, event and the device selectors.
#ifndef CRUX_SYCL_DETAIL_OBJECTS_HPP
#define CRUX_SYCL_DETAIL_OBJECTS_HPP

#include "runtime.hpp"

namespace sycl {

namespace detail {
// Selects the constructors that wrap a runtime object.
struct detail_tag {};
}  // namespace detail

template <class S>
concept crux_device_selector =
    std::is_invocable_r_v<int, const S&, const device&> &&
    !std::is_same_v<std::remove_cvref_t<S>, device>;

class platform {
 public:
  platform();
  template <crux_device_selector S>
  explicit platform(const S& sel);

  backend get_backend() const noexcept { return impl_->be; }
  std::vector<device> get_devices(info::device_type t = info::device_type::all) const;
  template <class Param>
  typename Param::return_type get_info() const {
    if constexpr (std::is_same_v<Param, info::platform::name>) return impl_->name;
    else if constexpr (std::is_same_v<Param, info::platform::vendor>) return impl_->vendor;
    else if constexpr (std::is_same_v<Param, info::platform::version>) return impl_->version;
    else if constexpr (std::is_same_v<Param, info::platform::profile>) return std::string("FULL_PROFILE");
    else static_assert(sizeof(Param) == 0, "unsupported platform query");
  }
  bool has(aspect a) const;
  static std::vector<platform> get_platforms();

  friend bool operator==(const platform& a, const platform& b) { return a.impl_ == b.impl_; }
  friend bool operator!=(const platform& a, const platform& b) { return !(a == b); }

  platform(detail::detail_tag, std::shared_ptr<detail::platform_impl> i) : impl_(std::move(i)) {}
  std::shared_ptr<detail::platform_impl> impl_;
};

class device {
 public:
  device();
  template <crux_device_selector S>
  explicit device(const S& sel);

  bool is_cpu() const noexcept { return impl_->type == info::device_type::cpu; }
  bool is_gpu() const noexcept { return impl_->type == info::device_type::gpu; }
  bool is_accelerator() const noexcept { return impl_->type == info::device_type::accelerator; }
  backend get_backend() const noexcept { return impl_->be; }
  platform get_platform() const { return platform(detail::detail_tag{}, impl_->platform); }

  bool has(aspect a) const {
    const auto& d = *impl_;
    switch (a) {
      case aspect::cpu: return d.type == info::device_type::cpu;
      case aspect::gpu: return d.type == info::device_type::gpu;
      case aspect::accelerator: return d.type == info::device_type::accelerator;
      case aspect::fp16: return true;
      case aspect::fp64: return d.fp64;
      case aspect::atomic64:
      case aspect::usm_device_allocations:
      case aspect::usm_host_allocations:
      case aspect::usm_shared_allocations:
      case aspect::usm_atomic_host_allocations:
      case aspect::usm_atomic_shared_allocations: return true;
      case aspect::emulated: return d.be == backend::ext_veld_basalt;
      case aspect::ext_zanth_device_id: return d.has_device_id;
      default: return false;
    }
  }

  template <class Param>
  typename Param::return_type get_info() const;

  template <info::partition_property P>
  std::vector<device> create_sub_devices(info::partition_affinity_domain dom) const {
    static_assert(P == info::partition_property::partition_by_affinity_domain,
                  "only partitioning by affinity domain is supported");
    std::vector<device> out;
    for (auto& s : detail::partition_by_affinity(impl_, dom)) out.emplace_back(detail::detail_tag{}, s);
    return out;
  }

  static std::vector<device> get_devices(info::device_type t = info::device_type::all);

  friend bool operator==(const device& a, const device& b) { return a.impl_ == b.impl_; }
  friend bool operator!=(const device& a, const device& b) { return !(a == b); }

  device(detail::detail_tag, std::shared_ptr<detail::device_impl> i) : impl_(std::move(i)) {}
  std::shared_ptr<detail::device_impl> impl_;
};

template <class Param>
typename Param::return_type device::get_info() const {
  const auto& d = *impl_;
  using fp = info::fp_config;
  if constexpr (std::is_same_v<Param, info::device::device_type>) return d.type;
  else if constexpr (std::is_same_v<Param, info::device::vendor_id>) return d.vendor_id;
  else if constexpr (std::is_same_v<Param, info::device::name>) return d.name;
  else if constexpr (std::is_same_v<Param, info::device::vendor>) return d.vendor;
  else if constexpr (std::is_same_v<Param, info::device::driver_version>) return d.driver_version;
  else if constexpr (std::is_same_v<Param, info::device::version>) return std::string("1.0");
  else if constexpr (std::is_same_v<Param, info::device::backend_version>) return std::string("1.0");
  else if constexpr (std::is_same_v<Param, info::device::max_compute_units>) return d.compute_units;
  else if constexpr (std::is_same_v<Param, info::device::max_work_group_size>) return std::size_t{1024};
  else if constexpr (std::is_same_v<Param, info::device::global_mem_size>) return std::uint64_t{1} << 34;
  else if constexpr (std::is_same_v<Param, info::device::is_available>) return true;
  else if constexpr (std::is_same_v<Param, info::device::single_fp_config>)
    return std::vector<fp>{fp::denorm, fp::inf_nan, fp::round_to_nearest, fp::round_to_zero,
                           fp::round_to_inf, fp::fma, fp::correctly_rounded_divide_sqrt};
  else if constexpr (std::is_same_v<Param, info::device::double_fp_config>)
    return d.fp64 ? std::vector<fp>{fp::denorm, fp::inf_nan, fp::round_to_nearest,
                                    fp::round_to_zero, fp::round_to_inf, fp::fma}
                  : std::vector<fp>{};
  else if constexpr (std::is_same_v<Param, info::device::half_fp_config>)
    return std::vector<fp>{fp::denorm, fp::inf_nan, fp::round_to_nearest, fp::fma};
  else if constexpr (std::is_same_v<Param, info::device::partition_max_sub_devices>)
    return d.sub_device_count > 1 ? d.sub_device_count : 0u;
  else if constexpr (std::is_same_v<Param, info::device::partition_properties>)
    return d.sub_device_count > 1
               ? std::vector<info::partition_property>{info::partition_property::partition_by_affinity_domain}
               : std::vector<info::partition_property>{};
  else if constexpr (std::is_same_v<Param, info::device::partition_affinity_domains>)
    return d.sub_device_count > 1
               ? std::vector<info::partition_affinity_domain>{info::partition_affinity_domain::numa,
                                                              info::partition_affinity_domain::next_partitionable}
               : std::vector<info::partition_affinity_domain>{};
  else if constexpr (std::is_same_v<Param, info::device::partition_type_property>)
    return d.parent ? info::partition_property::partition_by_affinity_domain
                    : info::partition_property::no_partition;
  else if constexpr (std::is_same_v<Param, info::device::partition_type_affinity_domain>)
    return d.partitioned_by;
  else if constexpr (std::is_same_v<Param, info::device::platform>) return get_platform();
  else if constexpr (std::is_same_v<Param, info::device::parent_device>) {
    if (!d.parent) detail::throw_error(errc::invalid, "device is not a sub-device");
    return device(detail::detail_tag{}, d.parent);
  } else if constexpr (std::is_same_v<Param, info::device::aspects>) {
    std::vector<aspect> out;
    for (int a = 0; a < 64; ++a)
      if (has(static_cast<aspect>(a))) out.push_back(static_cast<aspect>(a));
    return out;
  } else if constexpr (std::is_same_v<Param, ext::zanth::info::device::device_id>) {
    if (!d.has_device_id)
      detail::throw_error(errc::feature_not_supported, "device does not report a device id");
    return d.device_id;
  } else
    static_assert(sizeof(Param) == 0, "unsupported device query");
}

// ------------------------------------------------------------- selectors

inline int default_selector_v(const device& d) {
  if (d.is_gpu()) return 500;
  if (d.is_cpu()) return 300;
  return 100;
}
inline int gpu_selector_v(const device& d) { return d.is_gpu() ? 1000 : -1; }
inline int cpu_selector_v(const device& d) { return d.is_cpu() ? 1000 : -1; }
inline int accelerator_selector_v(const device& d) { return d.is_accelerator() ? 1000 : -1; }

namespace detail {
std::shared_ptr<device_impl> select_device(const std::function<int(const device&)>& score);
}

inline device::device() : device(default_selector_v) {}
template <crux_device_selector S>
device::device(const S& sel)
    : impl_(detail::select_device([&](const device& d) { return static_cast<int>(sel(d)); })) {}

inline platform::platform() : platform(default_selector_v) {}
template <crux_device_selector S>
platform::platform(const S& sel) : impl_(device(sel).impl_->platform) {}

inline std::vector<device> platform::get_devices(info::device_type t) const {
  std::vector<device> out;
  for (auto& d : impl_->devices)
    if (t == info::device_type::all || d->type == t) out.emplace_back(detail::detail_tag{}, d);
  return out;
}
inline bool platform::has(aspect a) const {
  for (auto& d : get_devices())
    if (!d.has(a)) return false;
  return true;
}
inline std::vector<platform> platform::get_platforms() {
  std::vector<platform> out;
  for (auto& p : detail::platforms()) out.emplace_back(detail::detail_tag{}, p);
  return out;
}
inline std::vector<device> device::get_devices(info::device_type t) {
  std::vector<device> out;
  for (auto& p : platform::get_platforms())
    for (auto& d : p.get_devices(t)) out.push_back(d);
  return out;
}

// --------------------------------------------------------------- context

class context {
 public:
  explicit context(const property_list& = {}) : context(device()) {}
  explicit context(const async_handler& h, const property_list& = {}) : context(device(), h) {}
  explicit context(const device& d, const property_list& = {})
      : impl_(detail::default_context(d.impl_->platform)) {}
  explicit context(const device& d, const async_handler& h, const property_list& = {})
      : context(std::vector<device>{d}, h) {}
  explicit context(const std::vector<device>& ds, const async_handler& h = {},
                   const property_list& = {}) {
    if (ds.empty()) detail::throw_error(errc::invalid, "a context needs at least one device");
    impl_ = std::make_shared<detail::context_impl>();
    impl_->be = ds[0].get_backend();
    impl_->platform = ds[0].impl_->platform;
    impl_->handler = h;
    for (auto& d : ds) impl_->devices.push_back(d.impl_);
  }

  backend get_backend() const noexcept { return impl_->be; }
  platform get_platform() const { return platform(detail::detail_tag{}, impl_->platform); }
  std::vector<device> get_devices() const {
    std::vector<device> out;
    for (auto& d : impl_->devices) out.emplace_back(detail::detail_tag{}, d);
    return out;
  }
  template <class Param>
  typename Param::return_type get_info() const {
    if constexpr (std::is_same_v<Param, info::context::platform>) return get_platform();
    else if constexpr (std::is_same_v<Param, info::context::devices>) return get_devices();
    else static_assert(sizeof(Param) == 0, "unsupported context query");
  }

  friend bool operator==(const context& a, const context& b) { return a.impl_ == b.impl_; }
  friend bool operator!=(const context& a, const context& b) { return !(a == b); }

  context(detail::detail_tag, std::shared_ptr<detail::context_impl> i) : impl_(std::move(i)) {}
  std::shared_ptr<detail::context_impl> impl_;
};

// ----------------------------------------------------------------- event

class event {
 public:
  // A default-constructed event is complete.
  event() : impl_(detail::make_complete_event()) {}

  void wait() { detail::wait(*impl_); }
  void wait_and_throw() {
    detail::wait(*impl_);
    detail::throw_errors({impl_});
  }
  static void wait(const std::vector<event>& evs) {
    for (auto& e : evs) detail::wait(*e.impl_);
  }
  static void wait_and_throw(const std::vector<event>& evs) {
    std::vector<std::shared_ptr<detail::event_impl>> l;
    for (auto& e : evs) {
      detail::wait(*e.impl_);
      l.push_back(e.impl_);
    }
    detail::throw_errors(l);
  }
  backend get_backend() const noexcept { return backend::ext_crux_host; }

  template <class Param>
  typename Param::return_type get_info() const {
    static_assert(std::is_same_v<Param, info::event::command_execution_status>,
                  "unsupported event query");
    switch (impl_->state.load(std::memory_order_acquire)) {
      case detail::ev_complete: return info::event_command_status::complete;
      case detail::ev_running: return info::event_command_status::running;
      default: return info::event_command_status::submitted;
    }
  }

  friend bool operator==(const event& a, const event& b) { return a.impl_ == b.impl_; }
  friend bool operator!=(const event& a, const event& b) { return !(a == b); }

  event(detail::detail_tag, std::shared_ptr<detail::event_impl> i) : impl_(std::move(i)) {}
  std::shared_ptr<detail::event_impl> impl_;
};

}  // namespace sycl

#define CRUX_SYCL_HASH(T)                                              \
  template <>                                                          \
  struct std::hash<sycl::T> {                                          \
    std::size_t operator()(const sycl::T& o) const noexcept {          \
      return std::hash<const void*>()(o.impl_.get());                  \
    }                                                                  \
  };
CRUX_SYCL_HASH(platform)
CRUX_SYCL_HASH(device)
CRUX_SYCL_HASH(context)
CRUX_SYCL_HASH(event)

#endif  // CRUX_SYCL_DETAIL_OBJECTS_HPP
