// add: the 128 OpenMP offload C entries, four element letters from the
// descriptor's classic bindings.
#include "functions/add/add.hpp"
#include "openmp/c_entries.hpp"

#define CRUX_VM_ADD_OMP(...) CRUX_OMP_V21_LETTER(ADD, __VA_ARGS__)
CRUX_VM_ADD_CLASSIC(CRUX_VM_ADD_OMP)
#undef CRUX_VM_ADD_OMP
