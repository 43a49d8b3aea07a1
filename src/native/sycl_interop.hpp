// The SYCL runtime's interoperability entry points, as the native-handle
// caches and the OpenMP bridge use them: native handles arrive as void* and
// are handed to sycl::detail::make_* for the OpenCL or the Basalt backend.
#pragma once

#include <sycl/sycl.hpp>

#include <cstdint>
#include <vector>

namespace veld::crux::gpu::interop {

inline constexpr sycl::backend opencl = sycl::backend::opencl;
inline constexpr sycl::backend basalt = sycl::backend::ext_veld_basalt;

inline auto native(void* handle) { return reinterpret_cast<sycl::detail::native_handle_type>(handle); }

inline sycl::platform make_platform(void* handle, sycl::backend be) {
  return sycl::detail::make_platform(native(handle), be);
}

inline sycl::device make_device(void* handle, sycl::backend be) {
  return sycl::detail::make_device(native(handle), be);
}

inline sycl::context make_context(void* handle, sycl::backend be, bool keep_ownership,
                                  const std::vector<sycl::device>& devices) {
  return sycl::detail::make_context(native(handle), sycl::async_handler{}, be, keep_ownership, devices);
}

// handle_desc: 0 a command queue, 1 an immediate command list (Basalt only).
inline sycl::queue make_queue(void* handle, std::int32_t handle_desc, const sycl::context& context,
                              const sycl::device* device, bool keep_ownership,
                              const sycl::property_list& properties, sycl::backend be) {
  return sycl::detail::make_queue(native(handle), handle_desc, context, device, keep_ownership, properties,
                                  sycl::async_handler{}, be);
}

// The native Basalt handle of a device, for comparison with a handle that an
// interop object gave.
inline void* native_device_handle(const sycl::device& d) {
  return reinterpret_cast<void*>(sycl::get_native<basalt>(d));
}

}  // namespace veld::crux::gpu::interop
