// Instruction-set selection for the classic-function kernels.
#pragma once

#include "crux_core.h"

namespace crux::core {

enum class isa : int { baseline = 1, avx2 = 2, avx512 = 3 };

// The widest instruction set whose kernels this process uses: what the
// processor supports, narrowed by the environment variable CRUX_CORE_ISA
// ("baseline", "avx2" or "avx512") when it is set.  Decided once.
CRUX_CORE_API isa selected_isa() noexcept;

}  // namespace crux::core
