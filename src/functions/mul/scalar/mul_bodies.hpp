// The inline bodies of every multiplication variant, impl::mul_<t>_<acc>_<feature>_body,
// for code that runs many elements in one loop (the GPU entries' kernels, the
// core library's classic functions).  Freestanding, like the functor sources.
#pragma once

#include "functions/mul/scalar/mul_real_body.hpp"
#include "functions/mul/scalar/mul_complex_body.hpp"
