// abs: public overloads and the per-function dispatcher.
#include <veld/crux/vm/functions/abs.hpp>

#include "functions/abs/abs.hpp"
#include "records/public_overloads.hpp"

CRUX_VM_DEFINE_DISPATCHER(abs, CRUX_VM_ABS_ROWS)

namespace veld::crux::vm {
#define CRUX_VM_ABS_OVERLOADS(f, t, Tin, Tout) CRUX_VM_DEFINE_V11(f, Tin, Tout)
CRUX_VM_ABS_TYPES(CRUX_VM_ABS_OVERLOADS)
#undef CRUX_VM_ABS_OVERLOADS
} // namespace veld::crux::vm
