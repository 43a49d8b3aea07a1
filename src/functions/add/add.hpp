// Internal declarations of add: its dispatcher, host and GPU entries.
#pragma once

#include "functions/add/add_descriptor.hpp"
#include "functions/function_layers.hpp"

namespace veld::crux::vm::detail {
sycl::event add(const input::vxx& record);
const dispatch_table& add_dispatch_table();
} // namespace veld::crux::vm::detail

CRUX_VM_ADD_CLASSIC(CRUX_VM_DECLARE_HOST_ENTRIES)
CRUX_VM_ADD_KERNELS(CRUX_VM_DECLARE_KERNEL_ENTRY)
