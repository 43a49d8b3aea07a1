// exp: the twelve host entries over the classic library, with the reporting
// classic handler.
#include "cpu/host_driver.hpp"
#include "functions/exp/exp.hpp"

#define CRUX_VM_EXP_HOST(f, t, Tin, Tout, CTin, CTout, lin, inc) \
    CRUX_VM_HOST_ENTRIES_V11(f, t, Tin, Tout, CTin, CTout, lin, inc, CRUX_VM_EXP_HANDLER)
CRUX_VM_EXP_CLASSIC(CRUX_VM_EXP_HOST)
