// Native-handle caches: one SYCL context per native context (with a second
// key) and one SYCL queue per native queue, for callers that hold native
// OpenCL or Basalt handles or OpenMP interop objects.  Entries are made on
// first lookup and live until the library is unloaded.
#pragma once

#include <sycl/sycl.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace veld::crux::gpu {

// Native backend of the handles passed in: 1 Basalt, any other value OpenCL.
enum crux_gpu_backend_t : std::int32_t {
  crux_gpu_backend_opencl = 0,
  crux_gpu_backend_basalt = 1,
};

struct pair_hash {
  std::size_t operator()(const std::pair<void*, void*>& p) const noexcept {
    return static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(p.first) ^
                                    reinterpret_cast<std::uintptr_t>(p.second));
  }
};

// On a hit: the address of the cached object, valid until unload.  On the call
// that creates the entry: a new heap object referring to the same SYCL object
// as the cached copy; the library never frees it.
sycl::context* lookup_and_cache_qorp_context(void* native_context, void* second_key, crux_gpu_backend_t backend,
                                             sycl::device* device);
sycl::queue* lookup_and_cache_qorp_queue(void* native_queue, crux_gpu_backend_t backend, sycl::context context,
                                         void* interop);
// Null when an interop query fails.
sycl::queue* lookup_and_cache_qorp_queue_and_context(void* interop);

// ---- supporting functions, shared with the OpenMP bridge --------------------
enum class ownership { transfer, keep };

struct basalt_queue_input {
  void* handle = nullptr;
  bool is_command_list = false;
  sycl::device device;  // always given: no default device is chosen
  ownership own = ownership::keep;
  sycl::property_list properties;
};

sycl::context make_cl_context(void* native_context);
sycl::queue make_cl_queue(void* native_queue, const sycl::context& context);
sycl::queue make_basalt_queue(const basalt_queue_input& input, const sycl::context& context);

// The device itself or one of its affinity-domain sub-devices (depth first)
// whose native Basalt handle is native_device; throws "Backends mismatch" for
// a device of another backend.
std::optional<sycl::device> match_native_device(const sycl::device& device, void* native_device);
// The device of the Basalt platforms that the SYCL runtime exposes for
// native_device; throws "Native device isn't exposed to SYCL." when none.
sycl::device find_basalt_device(void* native_device);

}  // namespace veld::crux::gpu
