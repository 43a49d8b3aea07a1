// The runtime interfaces beyond standard SYCL 2020 that the library uses.
//
// Everything else in the library is standard SYCL 2020; what a SYCL runtime
// offers beyond it is reached from this header alone, so a port to another
// SYCL implementation changes this file and nothing else. The hooks:
//
//  1. sycl::half without the runtime: the freestanding half header, which
//     the scalar functors share with their device build. The prelude of the
//     functors includes this file with CRUX_RUNTIME_HOOKS_HALF_ONLY defined
//     and gets that header alone (no standard or runtime header).
//  2. Device-image registration: the descriptor of the library's SPIR-V
//     images and the two calls that hand it to the runtime at load and take
//     it back at unload.
//  3. The device-id extension: the numeric PCI device id of a GPU, queried
//     only when the device has the aspect that guards it.
//  4. Interoperability: platforms, devices, contexts and queues made from the
//     native handles an OpenMP interop object gives, for the OpenCL backend
//     and for the second backend (Basalt, the maker's native GPU interface).
//
// This runtime's spelling of each: the half type in <sycl/detail/half_type.hpp>;
// __sycl_register_lib / __sycl_unregister_lib over the crux_device_* records
// of <sycl/detail/device_image.hpp>; aspect::ext_zanth_device_id and
// ext::zanth::info::device::device_id; sycl::detail::make_* and
// backend::ext_veld_basalt.

// ---- 1. the half type (freestanding) -------------------------------------------------
#ifndef CRUX_RUNTIME_HOOKS_HALF
#define CRUX_RUNTIME_HOOKS_HALF
#include <sycl/detail/half_type.hpp>
#endif

#if !defined(CRUX_RUNTIME_HOOKS_HALF_ONLY) && !defined(CRUX_RUNTIME_HOOKS_FULL)
#define CRUX_RUNTIME_HOOKS_FULL

#include <sycl/detail/device_image.hpp>
#include <sycl/sycl.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace veld::crux::runtime {

// ---- 2. device-image registration ----------------------------------------------------
// The records of one registration: images, their offload entries (kernel
// names, exported symbols) and property sets, and the descriptor over them.
using offload_entry = ::crux_offload_entry;
using device_property = ::crux_device_property;
using device_property_set = ::crux_device_property_set;
using device_image = ::crux_device_image;
using device_images_descriptor = ::crux_device_images_descriptor;
inline constexpr std::uint16_t kDeviceImagesDescriptorVersion = ::crux_device_images_descriptor_version;
inline constexpr std::uint32_t kPropertyUint32 = ::crux_property_uint32;
inline constexpr std::uint32_t kPropertyByteArray = ::crux_property_byte_array;

// The runtime keeps the pointer until the matching unregistration; it only
// reads through it.
inline void register_device_images(device_images_descriptor* d) noexcept { __sycl_register_lib(d); }
inline void unregister_device_images(device_images_descriptor* d) noexcept { __sycl_unregister_lib(d); }

// ---- 3. the device-id extension ------------------------------------------------------
// The aspect a device has when it answers the device-id query.
inline constexpr sycl::aspect kDeviceIdAspect = sycl::aspect::ext_zanth_device_id;

// The device's numeric id; empty when the device lacks the aspect or the
// query fails.
inline std::optional<std::uint32_t> device_id(const sycl::device& dev) {
  if (!dev.has(kDeviceIdAspect)) return std::nullopt;
  try {
    return dev.get_info<sycl::ext::zanth::info::device::device_id>();
  } catch (...) {
    return std::nullopt;
  }
}

// ---- 4. interoperability -------------------------------------------------------------
// Native handles arrive as void*.
namespace interop {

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

}  // namespace interop
}  // namespace veld::crux::runtime

#endif  // CRUX_RUNTIME_HOOKS_FULL
