// add: the fifteen GPU variant entries of the two-input kind, one per kernel
// variant of the descriptor; the kernels inline the scalar bodies.
#include "functions/add/add.hpp"
#include "functions/add/scalar/add_bodies.hpp"
#include "functions/add/scalar/add_scalar.hpp"
#include "gpu/entry.hpp"

CRUX_VM_ADD_KERNELS(CRUX_VM_GPU_FUNCTOR_TAG_INLINE_OF)
CRUX_VM_ADD_KERNELS(CRUX_VM_GPU_V21_ENTRY_OF)
