// Internal declarations of abs: its dispatcher and host entries.
#pragma once

#include "functions/abs/abs_descriptor.hpp"
#include "functions/function_layers.hpp"

namespace veld::crux::vm::detail {
sycl::event abs(const input::vxx& record);
const dispatch_table& abs_dispatch_table();
} // namespace veld::crux::vm::detail

CRUX_VM_ABS_CLASSIC(CRUX_VM_DECLARE_HOST_ENTRIES)
CRUX_VM_ABS_KERNELS(CRUX_VM_DECLARE_KERNEL_ENTRY)
