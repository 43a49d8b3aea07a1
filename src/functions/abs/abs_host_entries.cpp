// abs: the twelve host entries over the classic library.
#include "cpu/host_driver.hpp"
#include "functions/abs/abs.hpp"

#define CRUX_VM_ABS_HOST(f, t, Tin, Tout, CTin, CTout, lin, inc) \
    CRUX_VM_HOST_ENTRIES_V11(f, t, Tin, Tout, CTin, CTout, lin, inc, CRUX_VM_ABS_HANDLER)
CRUX_VM_ABS_CLASSIC(CRUX_VM_ABS_HOST)
