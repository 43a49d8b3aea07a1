// The inline bodies of every logarithm variant, impl::ln_<t>_<acc>_<feature>_body,
// for code that runs many elements in one loop (the GPU entries' kernels, the
// core library's classic functions).  Freestanding, like the functor sources.
#pragma once

#include "functions/ln/scalar/ln_h_body.hpp"
#include "functions/ln/scalar/ln_s_body.hpp"
#include "functions/ln/scalar/ln_d_body.hpp"
#include "functions/ln/scalar/ln_c_body.hpp"
#include "functions/ln/scalar/ln_z_body.hpp"
#include "functions/ln/scalar/ln_z_ha_body.hpp"
