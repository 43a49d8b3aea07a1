// sqrt: public overloads and the per-function dispatcher.
#include <veld/crux/vm/functions/sqrt.hpp>

#include "functions/sqrt/sqrt.hpp"
#include "records/public_overloads.hpp"

CRUX_VM_DEFINE_DISPATCHER(sqrt, CRUX_VM_SQRT_ROWS)

namespace veld::crux::vm {
#define CRUX_VM_SQRT_OVERLOADS(f, t, Tin, Tout) CRUX_VM_DEFINE_V11_EH(f, Tin, Tout)
CRUX_VM_SQRT_TYPES(CRUX_VM_SQRT_OVERLOADS)
#undef CRUX_VM_SQRT_OVERLOADS
} // namespace veld::crux::vm
