// The device-image descriptor of the library and its registration at load.
//
// The images themselves are generated at build time (device/): one include per
// scalar source, listed in device_image_list.inc. Each include has a data
// section (the zstd-compressed SPIR-V as byte arrays) and a row section with
// one macro call per image:
//   CRUX_LIBRARY_IMAGE(id, "exported mangled name", aspects, param_mask)
//   CRUX_KERNEL_IMAGE(id, "kernel name", "imported mangled name", aspects)
// aspects is none, fp16, fp64 or fp16_fp64; param_mask 1 gives a library
// image a one-bit "kernel param opt" mask of 0 under its functor's name
// (complex-float functors), 0 leaves the set empty. A kernel image's mask is
// the array id_param_mask of the data section.
// The list is read once per table below, so the whole descriptor is constant
// data: nothing but the two runtime calls happens at load and unload.
#include "core/device_images.hpp"

namespace veld::crux::vm::detail::device_images {
namespace {

// Byte-array properties: a 64-bit little-endian bit count, then the bits,
// least significant first. "aspects" holds 32-bit aspect values.
constexpr unsigned char kAspects_none[] = {0, 0, 0, 0, 0, 0, 0, 0};
constexpr unsigned char kAspects_fp16[] = {32, 0, 0, 0, 0, 0, 0, 0, kAspectFp16, 0, 0, 0};
constexpr unsigned char kAspects_fp64[] = {32, 0, 0, 0, 0, 0, 0, 0, kAspectFp64, 0, 0, 0};
constexpr unsigned char kAspects_fp16_fp64[] = {64, 0, 0, 0, 0, 0, 0, 0, kAspectFp16, 0, 0, 0,
                                                kAspectFp64, 0, 0, 0};
// One argument, not optimised away.
constexpr unsigned char kOneBitZero[] = {1, 0, 0, 0, 0, 0, 0, 0, 0};

constexpr const char* kOptLevel = "optLevel";
constexpr unsigned kOptLevelValue = 3;

constexpr runtime::device_property uint32_property(const char* name, unsigned value) {
  return {name, nullptr, runtime::kPropertyUint32, value, 0};
}
template <std::size_t N>
constexpr runtime::device_property bytes_property(const char* name, const unsigned char (&bytes)[N]) {
  return {name, bytes, runtime::kPropertyByteArray, 0, N};
}

// ---- compressed SPIR-V modules ------------------------------------------------
#define CRUX_DEVICE_IMAGE_DATA
#include "device_image_list.inc"
#undef CRUX_DEVICE_IMAGE_DATA

// ---- image indices ---------------------------------------------------------------
#define CRUX_LIBRARY_IMAGE(id, name, aspects, param_mask) id##_index,
#define CRUX_KERNEL_IMAGE(id, name, imported, aspects) id##_index,
enum image_index : unsigned {
#include "device_image_list.inc"
  kImageCount
};
#undef CRUX_LIBRARY_IMAGE
#undef CRUX_KERNEL_IMAGE
static_assert(kImageCount > 0, "the library carries device images");

// ---- offload entries, one per image, in image order ----------------------------
#define CRUX_LIBRARY_IMAGE(id, name, aspects, param_mask) {nullptr, name, 0, 0, 0},
#define CRUX_KERNEL_IMAGE(id, name, imported, aspects) {nullptr, name, 0, 0, 0},
constexpr runtime::offload_entry kEntries[] = {
#include "device_image_list.inc"
};
#undef CRUX_LIBRARY_IMAGE
#undef CRUX_KERNEL_IMAGE

// ---- property sets of each image -------------------------------------------------
// Properties: [0] aspects, [1] the kernel-parameter mask, [2] the exported or
// imported symbol, [3] optLevel; one set per group, in the order
// requirements, parameter masks, symbols, misc.
#define CRUX_LIBRARY_IMAGE(id, name, aspects, param_mask)                                  \
  constexpr runtime::device_property id##_properties[] = {                                 \
      bytes_property("aspects", kAspects_##aspects), bytes_property(name, kOneBitZero),    \
      uint32_property(name, 1), uint32_property(kOptLevel, kOptLevelValue)};               \
  constexpr runtime::device_property_set id##_sets[] = {                                   \
      {kDeviceRequirements, id##_properties, id##_properties + 1},                         \
      {kKernelParamOpt, (param_mask) ? id##_properties + 1 : nullptr,                      \
       (param_mask) ? id##_properties + 2 : nullptr},                                      \
      {kExportedSymbols, id##_properties + 2, id##_properties + 3},                        \
      {kMiscProperties, id##_properties + 3, id##_properties + 4}};
#define CRUX_KERNEL_IMAGE(id, name, imported, aspects)                                     \
  constexpr runtime::device_property id##_properties[] = {                                 \
      bytes_property("aspects", kAspects_##aspects), bytes_property(name, id##_param_mask), \
      uint32_property(imported, 1), uint32_property(kOptLevel, kOptLevelValue)};           \
  constexpr runtime::device_property_set id##_sets[] = {                                   \
      {kDeviceRequirements, id##_properties, id##_properties + 1},                         \
      {kKernelParamOpt, id##_properties + 1, id##_properties + 2},                         \
      {kImportedSymbols, id##_properties + 2, id##_properties + 3},                        \
      {kMiscProperties, id##_properties + 3, id##_properties + 4}};
#include "device_image_list.inc"
#undef CRUX_LIBRARY_IMAGE
#undef CRUX_KERNEL_IMAGE

// ---- the images ------------------------------------------------------------------
#define CRUX_DEVICE_IMAGE_ROW(id)                                                      \
  {kImageVersion, kOffloadKindSycl, kFormatCompressed, kTarget, kCompileOptions,        \
   kLinkOptions, id, id + sizeof(id), kEntries + id##_index, kEntries + id##_index + 1, \
   id##_sets, id##_sets + sizeof(id##_sets) / sizeof(id##_sets[0])},
#define CRUX_LIBRARY_IMAGE(id, name, aspects, param_mask) CRUX_DEVICE_IMAGE_ROW(id)
#define CRUX_KERNEL_IMAGE(id, name, imported, aspects) CRUX_DEVICE_IMAGE_ROW(id)
constexpr runtime::device_image kImages[] = {
#include "device_image_list.inc"
};
#undef CRUX_LIBRARY_IMAGE
#undef CRUX_KERNEL_IMAGE
#undef CRUX_DEVICE_IMAGE_ROW

// The runtime takes a non-const pointer; it only reads through it.
constinit runtime::device_images_descriptor the_descriptor = {
    runtime::kDeviceImagesDescriptorVersion, 0, kImageCount, kImages, kEntries, kEntries + kImageCount};

// Registered before every other static initialiser of the library (the
// OpenMP bridge, the working-directory check and the native-handle caches
// use 1010-1031), so its destructor runs after theirs: the images are
// unregistered last.
struct registration {
  registration() noexcept { runtime::register_device_images(&the_descriptor); }
  ~registration() { runtime::unregister_device_images(&the_descriptor); }
  registration(const registration&) = delete;
  registration& operator=(const registration&) = delete;
};
__attribute__((init_priority(1001))) registration register_at_load;

}  // namespace

const runtime::device_images_descriptor& descriptor() noexcept { return the_descriptor; }

}  // namespace veld::crux::vm::detail::device_images
