// The inline bodies of every exponential variant, impl::exp_<t>_<acc>_<feature>_body,
// for code that runs many elements in one loop (the GPU entries' kernels, the
// core library's classic functions) and for the
// exported functors, generated from the kernel list.  Freestanding.
//
// Statuses: 0, 0x1 domain, 0x4 overflow, 0x8 underflow.
#pragma once

#include "functions/exp/scalar/exp_h_body.hpp"
#include "functions/exp/scalar/exp_s_body.hpp"
#include "functions/exp/scalar/exp_d_body.hpp"
#include "functions/exp/scalar/exp_c_body.hpp"
#include "functions/exp/scalar/exp_z_body.hpp"
#include "functions/exp/scalar/exp_z_ha_body.hpp"
