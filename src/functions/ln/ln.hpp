// Internal declarations of ln: its dispatcher, host and GPU entries.
#pragma once

#include "functions/function_layers.hpp"
#include "functions/ln/ln_descriptor.hpp"

namespace veld::crux::vm::detail {
sycl::event ln(const input::vxx& record);
const dispatch_table& ln_dispatch_table();
} // namespace veld::crux::vm::detail

CRUX_VM_LN_CLASSIC(CRUX_VM_DECLARE_HOST_ENTRIES)
CRUX_VM_LN_KERNELS(CRUX_VM_DECLARE_KERNEL_ENTRY)
