// The inline bodies of every division variant, impl::div_<t>_<acc>_<feature>_body,
// for code that runs many elements in one loop (the GPU entries' kernels, the
// core library's classic functions).  Freestanding, like the functor sources.
#pragma once

#include "functions/div/scalar/div_real_body.hpp"
#include "functions/div/scalar/div_c_body.hpp"
#include "functions/div/scalar/div_z_body.hpp"
