// The inline bodies of every exponential variant, impl::exp_<t>_<acc>_<feature>_body,
// for code that runs many elements in one loop (the GPU entries' kernels, the
// core library's classic functions).  Freestanding, like the functor sources.
#pragma once

#include "functions/exp/scalar/exp_h_body.hpp"
#include "functions/exp/scalar/exp_s_body.hpp"
#include "functions/exp/scalar/exp_d_body.hpp"
#include "functions/exp/scalar/exp_c_body.hpp"
#include "functions/exp/scalar/exp_z_body.hpp"
#include "functions/exp/scalar/exp_z_ha_body.hpp"
