// add: the twelve host entries over the classic library.
#include "cpu/host_driver.hpp"
#include "functions/add/add.hpp"

#define CRUX_VM_ADD_HOST(f, t, Tin, Tout, CTin, CTout, lin, inc) \
    CRUX_VM_HOST_ENTRIES_V21(f, t, Tin, Tout, CTin, CTout, lin, inc, CRUX_VM_ADD_HANDLER)
CRUX_VM_ADD_CLASSIC(CRUX_VM_ADD_HOST)
#undef CRUX_VM_ADD_HOST
