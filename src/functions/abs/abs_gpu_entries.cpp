// abs: the fifteen GPU variant entries, one per kernel variant of the
// descriptor; the kernels inline the scalar bodies.
#include "functions/abs/abs.hpp"
#include "functions/abs/scalar/abs_scalar.hpp"
#include "gpu/entry.hpp"

CRUX_VM_ABS_KERNELS(CRUX_VM_GPU_FUNCTOR_TAG_INLINE_OF)
CRUX_VM_ABS_KERNELS(CRUX_VM_GPU_V11_ENTRY_OF)
