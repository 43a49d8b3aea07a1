// ln: the twelve host entries over the classic library, with the reporting
// classic handler.
#include "cpu/host_driver.hpp"
#include "functions/ln/ln.hpp"

#define CRUX_VM_LN_HOST(f, t, Tin, Tout, CTin, CTout, lin, inc) \
    CRUX_VM_HOST_ENTRIES_V11(f, t, Tin, Tout, CTin, CTout, lin, inc, CRUX_VM_LN_HANDLER)
CRUX_VM_LN_CLASSIC(CRUX_VM_LN_HOST)
