// abs: the 128 OpenMP offload C entries, four element letters from the
// descriptor's classic bindings.
#include "functions/abs/abs.hpp"
#include "openmp/c_entries.hpp"

#define CRUX_VM_ABS_OMP(...) CRUX_OMP_V11_LETTER(ABS, __VA_ARGS__)
CRUX_VM_ABS_CLASSIC(CRUX_VM_ABS_OMP)
#undef CRUX_VM_ABS_OMP
