// ln: public overloads and the per-function dispatcher.
#include <veld/crux/vm/functions/ln.hpp>

#include "functions/ln/ln.hpp"
#include "records/public_overloads.hpp"

CRUX_VM_DEFINE_DISPATCHER(ln, CRUX_VM_LN_ROWS)

namespace veld::crux::vm {
#define CRUX_VM_LN_OVERLOADS(f, t, Tin, Tout) CRUX_VM_DEFINE_V11_EH(f, Tin, Tout)
CRUX_VM_LN_TYPES(CRUX_VM_LN_OVERLOADS)
#undef CRUX_VM_LN_OVERLOADS
} // namespace veld::crux::vm
