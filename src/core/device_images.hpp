// The library's device images and their registration with the SYCL runtime.
//
// Every scalar functor has a library image (SPIR-V exporting the functor under
// the host copy's mangled name); the images are stored zstd-compressed in the
// library and handed to the runtime in one descriptor when the library is
// loaded, before any other static initialiser runs, and taken back last when
// it is unloaded.
#pragma once

#include "internal/runtime_hooks.hpp"

namespace veld::crux::vm::detail::device_images {

// Descriptor values shared by every image.
inline constexpr unsigned kImageVersion = 3;
inline constexpr unsigned kOffloadKindSycl = 4;
inline constexpr unsigned kFormatCompressed = 4;
inline constexpr const char* kTarget = "spir64";
inline constexpr const char* kCompileOptions =
    "-ftarget-register-alloc-mode=mensa:-vorn-zanth-enable-auto-large-GRF-mode";
inline constexpr const char* kLinkOptions = "";

// Property-set names.
inline constexpr const char* kDeviceRequirements = "SYCL/device requirements";
inline constexpr const char* kKernelParamOpt = "SYCL/kernel param opt";
inline constexpr const char* kExportedSymbols = "SYCL/exported symbols";
inline constexpr const char* kImportedSymbols = "SYCL/imported symbols";
inline constexpr const char* kMiscProperties = "SYCL/misc properties";

// SYCL aspect values recorded under "aspects".
inline constexpr unsigned kAspectFp16 = 5;
inline constexpr unsigned kAspectFp64 = 6;

// The descriptor registered at load (the same object the runtime holds).
const runtime::device_images_descriptor& descriptor() noexcept;

}  // namespace veld::crux::vm::detail::device_images
