// exp: the 128 OpenMP offload C entries, four element letters from the
// descriptor's classic bindings.
#include "functions/exp/exp.hpp"
#include "openmp/c_entries.hpp"

#define CRUX_VM_EXP_OMP(...) CRUX_OMP_V11_LETTER(EXP, __VA_ARGS__)
CRUX_VM_EXP_CLASSIC(CRUX_VM_EXP_OMP)
#undef CRUX_VM_EXP_OMP
