// exp: public overloads and the per-function dispatcher.
#include <veld/crux/vm/functions/exp.hpp>

#include "functions/exp/exp.hpp"
#include "records/public_overloads.hpp"

CRUX_VM_DEFINE_DISPATCHER(exp, CRUX_VM_EXP_ROWS)

namespace veld::crux::vm {
#define CRUX_VM_EXP_OVERLOADS(f, t, Tin, Tout) CRUX_VM_DEFINE_V11_EH(f, Tin, Tout)
CRUX_VM_EXP_TYPES(CRUX_VM_EXP_OVERLOADS)
#undef CRUX_VM_EXP_OVERLOADS
} // namespace veld::crux::vm
