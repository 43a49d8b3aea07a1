// Device-image registration with the runtime.
//
// A library that carries device code hands the runtime one descriptor at
// load (__sycl_register_lib) and takes it back at unload
// (__sycl_unregister_lib). The runtime keeps the pointer until
// unregistration and records the names of the offload entries (kernel names
// and exported symbols). All strings are NUL-terminated; [begin, end) pairs
// may be empty (both null).
#ifndef CRUX_SYCL_DETAIL_DEVICE_IMAGE_HPP
#define CRUX_SYCL_DETAIL_DEVICE_IMAGE_HPP

#include <cstddef>
#include <cstdint>

extern "C" {

// One symbol of an image: a kernel name or an exported function's mangled
// name. addr, size and flags are 0 for device images.
struct crux_offload_entry {
  void* addr;
  const char* name;
  std::uint64_t size;
  std::int32_t flags;
  std::int32_t reserved;
};

// Property value types.
enum : std::uint32_t {
  crux_property_uint32 = 1,     // value_uint32 holds the value
  crux_property_byte_array = 2, // bytes of [value, value + size)
  crux_property_string = 3,     // value is a NUL-terminated string
};

struct crux_device_property {
  const char* name;
  const void* value;
  std::uint32_t type;
  std::uint32_t value_uint32;
  std::uint64_t size;  // bytes of a byte array
};

struct crux_device_property_set {
  const char* name;  // e.g. "SYCL/device requirements"
  const crux_device_property* begin;
  const crux_device_property* end;
};

struct crux_device_image {
  std::uint16_t version;  // 3
  std::uint8_t kind;      // 4: SYCL offload
  std::uint8_t format;    // 4: compressed, no format recorded
  const char* target;     // "spir64"
  const char* compile_options;
  const char* link_options;
  const unsigned char* image_begin;
  const unsigned char* image_end;
  const crux_offload_entry* entries_begin;
  const crux_offload_entry* entries_end;
  const crux_device_property_set* properties_begin;
  const crux_device_property_set* properties_end;
};

enum : std::uint16_t { crux_device_images_descriptor_version = 1 };

struct crux_device_images_descriptor {
  std::uint16_t version;  // crux_device_images_descriptor_version
  std::uint16_t reserved;
  std::uint32_t image_count;
  const crux_device_image* images;
  const crux_offload_entry* host_entries_begin;
  const crux_offload_entry* host_entries_end;
};

void __sycl_register_lib(crux_device_images_descriptor* desc);
void __sycl_unregister_lib(crux_device_images_descriptor* desc);

}  // extern "C"

#endif  // CRUX_SYCL_DETAIL_DEVICE_IMAGE_HPP
