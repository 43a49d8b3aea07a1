// exp: the sixteen GPU variant entries, one per kernel variant of the
// descriptor; the kernels inline the scalar bodies.
#include "functions/exp/exp.hpp"
#include "functions/exp/scalar/exp_bodies.hpp"
#include "functions/exp/scalar/exp_scalar.hpp"
#include "gpu/entry.hpp"

CRUX_VM_EXP_KERNELS(CRUX_VM_GPU_FUNCTOR_TAG_INLINE_OF)
CRUX_VM_EXP_KERNELS(CRUX_VM_GPU_V11_ENTRY_OF)
