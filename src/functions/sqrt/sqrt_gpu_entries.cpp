// sqrt: the fifteen GPU variant entries, one per kernel variant of the
// descriptor; the kernels inline the scalar bodies.
#include "functions/sqrt/sqrt.hpp"
#include "functions/sqrt/scalar/sqrt_bodies.hpp"
#include "functions/sqrt/scalar/sqrt_scalar.hpp"
#include "gpu/entry.hpp"

CRUX_VM_SQRT_KERNELS(CRUX_VM_GPU_FUNCTOR_TAG_INLINE_OF)
CRUX_VM_SQRT_KERNELS(CRUX_VM_GPU_V11_ENTRY_OF)
