// Internal declarations of sqrt: its dispatcher, host and GPU entries.
#pragma once

#include "functions/sqrt/sqrt_descriptor.hpp"
#include "functions/function_layers.hpp"

namespace veld::crux::vm::detail {
sycl::event sqrt(const input::vxx& record);
const dispatch_table& sqrt_dispatch_table();
} // namespace veld::crux::vm::detail

CRUX_VM_SQRT_CLASSIC(CRUX_VM_DECLARE_HOST_ENTRIES)
CRUX_VM_SQRT_KERNELS(CRUX_VM_DECLARE_KERNEL_ENTRY)
