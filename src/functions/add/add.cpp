// add: public overloads and the per-function dispatcher.
#include <veld/crux/vm/functions/add.hpp>

#include "functions/add/add.hpp"
#include "records/public_overloads.hpp"

CRUX_VM_DEFINE_DISPATCHER(add, CRUX_VM_ADD_ROWS)

namespace veld::crux::vm {
#define CRUX_VM_ADD_OVERLOADS(f, t, Tin, Tout) CRUX_VM_DEFINE_V21_EH(f, Tin)
CRUX_VM_ADD_TYPES(CRUX_VM_ADD_OVERLOADS)
#undef CRUX_VM_ADD_OVERLOADS
} // namespace veld::crux::vm
