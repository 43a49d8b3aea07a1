// Device classification of a queue and the unroll rule of the GPU fast path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <sycl/sycl.hpp>

#include "core/words.hpp"

namespace veld::crux::vm::detail {

// PCI vendor id of the devices of the library's maker.
constexpr std::uint32_t kMakerVendorId = 0x8086;

enums::xpu_arch_flags get_xpu_arch_flags(sycl::queue* q);
bool xpu_has_arch_flag(sycl::queue* q, enums::xpu_arch_flags f);
TuningInfo find_tuning_info(enums::xpu_arch_flags arch, const std::string& name,
                            enums::dispatch_flags precision, enums::dispatch_flags key);

// The generation row of a GPU with numeric device id `id` (nullopt: the id
// could not be read), as discrete/integrated plus one generation bit.
enums::xpu_arch_flags gpu_row_of_device_id(std::optional<std::uint32_t> id);

} // namespace veld::crux::vm::detail
