// sqrt: the 128 OpenMP offload C entries, four element letters from the
// descriptor's classic bindings.
#include "functions/sqrt/sqrt.hpp"
#include "openmp/c_entries.hpp"

#define CRUX_VM_SQRT_OMP(...) CRUX_OMP_V11_LETTER(SQRT, __VA_ARGS__)
CRUX_VM_SQRT_CLASSIC(CRUX_VM_SQRT_OMP)
#undef CRUX_VM_SQRT_OMP
