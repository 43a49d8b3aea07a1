// sqrt: the twelve host entries over the classic library, with the reporting
// classic handler.
#include "cpu/host_driver.hpp"
#include "functions/sqrt/sqrt.hpp"

#define CRUX_VM_SQRT_HOST(f, t, Tin, Tout, CTin, CTout, lin, inc) \
    CRUX_VM_HOST_ENTRIES_V11(f, t, Tin, Tout, CTin, CTout, lin, inc, CRUX_VM_SQRT_HANDLER)
CRUX_VM_SQRT_CLASSIC(CRUX_VM_SQRT_HOST)
