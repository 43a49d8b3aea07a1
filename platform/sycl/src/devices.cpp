// The device model: the host CPU platform, the Basalt platform of emulated
// devices (from CRUX_SYCL_EMULATED_GPUS or set by tests), device selection,
// default contexts and partitioning into sub-devices.
#include <cpuid.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include <crux_host_sycl/config.hpp>
#include <sycl/sycl.hpp>

namespace sycl::detail {

namespace {

std::uint32_t host_cpu_vendor_id() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(0, &a, &b, &c, &d)) return 0;
  char v[13] = {};
  std::memcpy(v, &b, 4);
  std::memcpy(v + 4, &d, 4);
  std::memcpy(v + 8, &c, 4);
  if (std::string(v) == "GenuineIntel") return 0x8086;
  if (std::string(v) == "AuthenticAMD") return 0x1022;
  return 0;
}

std::shared_ptr<platform_impl> make_host_platform() {
  auto p = std::make_shared<platform_impl>();
  p->be = backend::ext_crux_host;
  p->name = "Crux Host Platform";
  p->vendor = "Crux";
  auto d = std::make_shared<device_impl>();
  d->type = info::device_type::cpu;
  d->be = backend::ext_crux_host;
  d->vendor_id = host_cpu_vendor_id();
  d->compute_units = std::max(1u, std::thread::hardware_concurrency());
  d->name = "Crux Host CPU";
  d->vendor = d->vendor_id == 0x8086 ? "Intel" : d->vendor_id == 0x1022 ? "AMD" : "unknown";
  d->fp64 = true;
  d->has_device_id = false;
  d->platform = p;
  p->devices.push_back(d);
  return p;
}

// A unique opaque pointer that stands for a native Basalt handle.
std::shared_ptr<void> fake_handle() { return std::make_shared<std::uint64_t>(0); }

std::string hex4(std::uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "%04x", v);
  return b;
}

std::shared_ptr<platform_impl> make_basalt_platform(const std::vector<crux_host_sycl::device_config>& cfg) {
  auto p = std::make_shared<platform_impl>();
  p->be = backend::ext_veld_basalt;
  p->name = "Crux Emulated Basalt Platform";
  p->vendor = "Crux";
  p->native_ref = fake_handle();
  p->native = p->native_ref.get();
  for (const auto& c : cfg) {
    auto d = std::make_shared<device_impl>();
    d->be = backend::ext_veld_basalt;
    d->type = c.kind == crux_host_sycl::device_kind::gpu           ? info::device_type::gpu
              : c.kind == crux_host_sycl::device_kind::accelerator ? info::device_type::accelerator
                                                                    : info::device_type::cpu;
    d->vendor_id = c.vendor_id;
    d->device_id = c.device_id;
    d->fp64 = c.fp64;
    d->has_device_id = c.has_device_id;
    d->sub_device_count = c.sub_devices;
    d->compute_units = std::max(1u, std::thread::hardware_concurrency());
    const char* kind = c.kind == crux_host_sycl::device_kind::gpu           ? "GPU"
                       : c.kind == crux_host_sycl::device_kind::accelerator ? "Accelerator"
                                                                             : "CPU";
    d->name = !c.name.empty() ? c.name
                              : "Crux Emulated " + std::string(kind) + " [" + hex4(c.vendor_id) + ":" +
                                    hex4(c.device_id) + "]";
    d->vendor = "vendor 0x" + hex4(c.vendor_id);
    if (c.native_handle) {
      d->native = c.native_handle;
    } else {
      d->native_ref = fake_handle();
      d->native = d->native_ref.get();
    }
    d->platform = p;
    p->devices.push_back(d);
  }
  return p;
}

std::uint32_t parse_number(std::string_view s, std::string_view entry) {
  std::string t(s);
  if (t.empty()) throw std::invalid_argument("empty number in \"" + std::string(entry) + "\"");
  int base = 10;
  std::size_t start = 0;
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) base = 16, start = 2;
  std::size_t used = 0;
  unsigned long long v = 0;
  try {
    v = std::stoull(t.substr(start), &used, base);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != t.size() - start || t[start] == '-' || t[start] == '+' || v > 0xffffffffull)
    throw std::invalid_argument("bad number \"" + t + "\" in \"" + std::string(entry) + "\"");
  return static_cast<std::uint32_t>(v);
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::vector<crux_host_sycl::device_config> env_devices() {
  const char* v = std::getenv("CRUX_SYCL_EMULATED_GPUS");
  if (!v) return {};
  try {
    return crux_host_sycl::parse_emulated_devices(v);
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "crux_sycl: ignoring CRUX_SYCL_EMULATED_GPUS: %s\n", e.what());
    return {};
  }
}

struct device_registry {
  std::mutex m;
  std::shared_ptr<platform_impl> host = make_host_platform();
  std::vector<std::shared_ptr<platform_impl>> list;
  // Platforms and devices refer to each other; replaced ones are kept here
  // so that objects still held by the program stay valid.
  std::vector<std::shared_ptr<platform_impl>> retired;
  bool built = false;

  void build(const std::vector<crux_host_sycl::device_config>& cfg) {
    for (auto& p : list)
      if (p != host) retired.push_back(p);
    list.clear();
    list.push_back(host);
    if (!cfg.empty()) list.push_back(make_basalt_platform(cfg));
    built = true;
  }
};

device_registry& registry() {
  static auto* r = new device_registry;  // lives until exit, used by exit-time code
  return *r;
}

}  // namespace

std::vector<std::shared_ptr<platform_impl>> platforms() {
  auto& r = registry();
  std::lock_guard lk(r.m);
  if (!r.built) r.build(env_devices());
  return r.list;
}

std::shared_ptr<context_impl> default_context(const std::shared_ptr<platform_impl>& p) {
  std::lock_guard lk(p->m);
  if (!p->default_context) {
    auto c = std::make_shared<context_impl>();
    c->be = p->be;
    c->platform = p;
    c->devices = p->devices;
    p->default_context = c;
  }
  return p->default_context;
}

std::shared_ptr<queue_impl> make_queue_impl(std::shared_ptr<device_impl> d,
                                            std::shared_ptr<context_impl> c, async_handler h) {
  auto q = std::make_shared<queue_impl>();
  q->dev = std::move(d);
  q->ctx = std::move(c);
  q->handler = std::move(h);
  return q;
}

std::shared_ptr<device_impl> select_device(const std::function<int(const device&)>& score) {
  std::shared_ptr<device_impl> best;
  int best_score = -1;
  for (auto& p : platforms())
    for (auto& d : p->devices) {
      const int s = score(device(detail_tag{}, d));
      if (s >= 0 && s > best_score) best = d, best_score = s;
    }
  if (!best) throw_error(errc::runtime, "No device of requested type available.");
  return best;
}

std::vector<std::shared_ptr<device_impl>> partition_by_affinity(const std::shared_ptr<device_impl>& d,
                                                                info::partition_affinity_domain dom) {
  if (d->sub_device_count < 2)
    throw_error(errc::feature_not_supported, "device cannot be partitioned");
  if (dom != info::partition_affinity_domain::next_partitionable &&
      dom != info::partition_affinity_domain::numa)
    throw_error(errc::feature_not_supported, "affinity domain not supported by the device");
  std::lock_guard lk(d->sub_mutex);
  if (d->subs.empty()) {
    for (std::uint32_t k = 0; k < d->sub_device_count; ++k) {
      auto s = std::make_shared<device_impl>();
      s->type = d->type;
      s->be = d->be;
      s->name = d->name + " tile " + std::to_string(k);
      s->vendor = d->vendor;
      s->driver_version = d->driver_version;
      s->vendor_id = d->vendor_id;
      s->device_id = d->device_id;
      s->compute_units = std::max(1u, d->compute_units / d->sub_device_count);
      s->fp64 = d->fp64;
      s->has_device_id = d->has_device_id;
      s->native_ref = fake_handle();
      s->native = s->native_ref.get();
      s->platform = d->platform;
      s->parent = d;
      s->partitioned_by = dom;
      d->subs.push_back(s);
    }
  }
  return d->subs;
}

}  // namespace sycl::detail

namespace crux_host_sycl {

std::vector<device_config> parse_emulated_devices(std::string_view list) {
  using sycl::detail::trim;
  std::vector<device_config> out;
  while (true) {
    const std::size_t comma = list.find(',');
    const std::string_view entry = trim(list.substr(0, comma));
    if (!entry.empty()) {
      std::vector<std::string_view> parts;
      std::string_view rest = entry;
      while (true) {
        const std::size_t colon = rest.find(':');
        parts.push_back(trim(rest.substr(0, colon)));
        if (colon == std::string_view::npos) break;
        rest = rest.substr(colon + 1);
      }
      if (parts.size() < 2)
        throw std::invalid_argument("\"" + std::string(entry) + "\" is not vendor:device[:flag...]");
      device_config c;
      c.vendor_id = sycl::detail::parse_number(parts[0], entry);
      c.device_id = sycl::detail::parse_number(parts[1], entry);
      for (std::size_t i = 2; i < parts.size(); ++i) {
        const std::string_view f = parts[i];
        if (f == "fp64") c.fp64 = true;
        else if (f == "nofp64") c.fp64 = false;
        else if (f == "noid") c.has_device_id = false;
        else if (f == "gpu") c.kind = device_kind::gpu;
        else if (f == "accelerator") c.kind = device_kind::accelerator;
        else if (f == "cpu") c.kind = device_kind::cpu;
        else if (f.substr(0, 6) == "tiles=") {
          c.sub_devices = sycl::detail::parse_number(f.substr(6), entry);
          if (c.sub_devices == 1 || c.sub_devices > 64)
            throw std::invalid_argument("tiles must be 0 or 2..64 in \"" + std::string(entry) + "\"");
        } else
          throw std::invalid_argument("unknown flag \"" + std::string(f) + "\" in \"" +
                                      std::string(entry) + "\"");
      }
      out.push_back(c);
    }
    if (comma == std::string_view::npos) break;
    list = list.substr(comma + 1);
  }
  return out;
}

void set_emulated_devices(const std::vector<device_config>& devices) {
  auto& r = sycl::detail::registry();
  std::lock_guard lk(r.m);
  r.build(devices);
}

void reset_emulated_devices() {
  auto& r = sycl::detail::registry();
  std::lock_guard lk(r.m);
  r.build(sycl::detail::env_devices());
}

}  // namespace crux_host_sycl
