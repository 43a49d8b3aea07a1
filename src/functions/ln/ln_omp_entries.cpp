// ln: the 128 OpenMP offload C entries, four element letters from the
// descriptor's classic bindings.
#include "functions/ln/ln.hpp"
#include "openmp/c_entries.hpp"

#define CRUX_VM_LN_OMP(...) CRUX_OMP_V11_LETTER(LN, __VA_ARGS__)
CRUX_VM_LN_CLASSIC(CRUX_VM_LN_OMP)
#undef CRUX_VM_LN_OMP
