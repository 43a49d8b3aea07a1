// ln: the twenty GPU variant entries, one per kernel variant of the
// descriptor; the kernels inline the scalar bodies.
#include "functions/ln/ln.hpp"
#include "functions/ln/scalar/ln_bodies.hpp"
#include "functions/ln/scalar/ln_scalar.hpp"
#include "gpu/entry.hpp"

CRUX_VM_LN_KERNELS(CRUX_VM_GPU_FUNCTOR_TAG_INLINE_OF)
CRUX_VM_LN_KERNELS(CRUX_VM_GPU_V11_ENTRY_OF)
