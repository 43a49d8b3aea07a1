// Device-image registration: the runtime keeps each registered descriptor
// and the names of its images' offload entries until it is unregistered.
#include <map>
#include <mutex>
#include <set>

#include <crux_host_sycl/config.hpp>
#include <sycl/detail/device_image.hpp>

namespace {

struct image_registry {
  std::mutex m;
  std::map<const crux_device_images_descriptor*, std::vector<std::string>> libs;
  std::multiset<std::string, std::less<>> names;
  std::size_t images = 0;
};

image_registry& registry() {
  static auto* r = new image_registry;  // unregistration runs at exit
  return *r;
}

}  // namespace

extern "C" void __sycl_register_lib(crux_device_images_descriptor* desc) {
  if (!desc || desc->version != crux_device_images_descriptor_version) return;
  auto& r = registry();
  std::lock_guard lk(r.m);
  if (r.libs.count(desc)) return;
  std::vector<std::string> names;
  for (std::uint32_t i = 0; i < desc->image_count; ++i) {
    const crux_device_image& img = desc->images[i];
    for (const crux_offload_entry* e = img.entries_begin; e && e != img.entries_end; ++e)
      if (e->name) names.emplace_back(e->name);
  }
  for (const auto& n : names) r.names.insert(n);
  r.images += desc->image_count;
  r.libs.emplace(desc, std::move(names));
}

extern "C" void __sycl_unregister_lib(crux_device_images_descriptor* desc) {
  auto& r = registry();
  std::lock_guard lk(r.m);
  auto it = r.libs.find(desc);
  if (it == r.libs.end()) return;
  for (const auto& n : it->second) r.names.erase(r.names.find(n));
  r.images -= desc->image_count;
  r.libs.erase(it);
}

namespace crux_host_sycl {

std::vector<std::string> registered_kernel_names() {
  auto& r = registry();
  std::lock_guard lk(r.m);
  std::set<std::string> unique(r.names.begin(), r.names.end());
  return {unique.begin(), unique.end()};
}

bool is_kernel_registered(std::string_view name) {
  auto& r = registry();
  std::lock_guard lk(r.m);
  return r.names.find(name) != r.names.end();
}

std::size_t registered_image_count() {
  auto& r = registry();
  std::lock_guard lk(r.m);
  return r.images;
}

}  // namespace crux_host_sycl
