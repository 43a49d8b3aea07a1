// Internal declarations of exp: its dispatcher, host and GPU entries.
#pragma once

#include "functions/exp/exp_descriptor.hpp"
#include "functions/function_layers.hpp"

namespace veld::crux::vm::detail {
sycl::event exp(const input::vxx& record);
const dispatch_table& exp_dispatch_table();
} // namespace veld::crux::vm::detail

CRUX_VM_EXP_CLASSIC(CRUX_VM_DECLARE_HOST_ENTRIES)
CRUX_VM_EXP_KERNELS(CRUX_VM_DECLARE_KERNEL_ENTRY)
