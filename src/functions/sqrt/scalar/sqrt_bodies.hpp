// The inline bodies of every square-root variant, impl::sqrt_<t>_<acc>_<feature>_body,
// for code that runs many elements in one loop (the GPU entries' kernels, the
// core library's classic functions).  Freestanding, like the functor sources.
#pragma once

#include "functions/sqrt/scalar/sqrt_real_body.hpp"
#include "functions/sqrt/scalar/sqrt_c_body.hpp"
#include "functions/sqrt/scalar/sqrt_z_body.hpp"
