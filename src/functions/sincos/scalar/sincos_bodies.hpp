// The inline bodies of every sine-cosine variant,
// impl::sincos_<t>_<acc>_<feature>_body, for the loops over many elements
// (the GPU entries' kernels, the core library's classic functions).
// Freestanding, like the functor sources.
#pragma once

#include "functions/sincos/scalar/sincos_h_body.hpp"
#include "functions/sincos/scalar/sincos_s_body.hpp"
#include "functions/sincos/scalar/sincos_d_body.hpp"
