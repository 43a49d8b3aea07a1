// The inline bodies of every power variant, impl::pow_<t>_<acc>_<feature>_body,
// for code that runs many elements in one loop (the GPU entries' kernels, the
// core library's classic functions). Freestanding, like the functor sources.
#pragma once

#include "functions/pow/scalar/pow_s_body.hpp"
#include "functions/pow/scalar/pow_d_body.hpp"
