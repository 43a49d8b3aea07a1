// Configuration and inspection of the host SYCL runtime, for tests and
// tools. Not part of SYCL: programs written against SYCL do not need it.
#ifndef CRUX_HOST_SYCL_CONFIG_HPP
#define CRUX_HOST_SYCL_CONFIG_HPP

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace crux_host_sycl {

enum class device_kind { gpu, accelerator, cpu };

// One emulated device. Emulated devices belong to the Basalt platform and run
// their kernels on the host like every other device.
struct device_config {
  device_kind kind = device_kind::gpu;
  std::uint32_t vendor_id = 0;
  std::uint32_t device_id = 0;
  bool fp64 = true;           // false: empty double_fp_config, no aspect::fp64
  bool has_device_id = true;  // aspect 35 (ext_zanth_device_id) and the device-id query
  std::uint32_t sub_devices = 0;  // >= 2: partitionable by affinity domain into that many
  void* native_handle = nullptr;  // Basalt device handle; null: the runtime makes one
  std::string name;               // empty: a name made from the ids
};

// Parses the syntax of CRUX_SYCL_EMULATED_GPUS (see the runtime's README);
// throws std::invalid_argument on a malformed list.
std::vector<device_config> parse_emulated_devices(std::string_view list);

// Replaces the emulated devices; the host CPU device always stays first.
// Existing device, queue and context objects keep working.
void set_emulated_devices(const std::vector<device_config>& devices);

// Back to the devices of CRUX_SYCL_EMULATED_GPUS.
void reset_emulated_devices();

// Kernel and symbol names of the registered device images.
std::vector<std::string> registered_kernel_names();
bool is_kernel_registered(std::string_view name);
std::size_t registered_image_count();

// Number of threads that run kernels (the pool plus the waiting thread).
unsigned worker_threads();

// Test hook: every later copy command (queue or handler memcpy, copy) whose
// destination overlaps [begin, begin + bytes) fails with a sycl::exception
// (errc::runtime) in its event instead of copying; bytes 0 disarms it.
void fail_copies_into(const void* begin, std::size_t bytes);

}  // namespace crux_host_sycl

#endif  // CRUX_HOST_SYCL_CONFIG_HPP
