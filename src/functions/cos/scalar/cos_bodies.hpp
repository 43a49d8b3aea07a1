// The inline bodies of every cosinee variant, impl::cos_<t>_<acc>_<feature>_body,
// for code that runs many elements in one loop (the GPU entries' kernels, the
// core library's classic functions). Freestanding, like the functor sources.
#pragma once

#include "functions/cos/scalar/cos_h_body.hpp"
#include "functions/cos/scalar/cos_s_body.hpp"
#include "functions/cos/scalar/cos_d_body.hpp"
