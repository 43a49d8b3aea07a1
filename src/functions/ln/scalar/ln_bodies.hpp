// The inline bodies of every logarithm variant, impl::ln_<t>_<acc>_<feature>_body,
// for code that runs many elements in one loop (the GPU entries' kernels, the
// core library's classic functions) and for the
// exported functors, generated from the kernel list.  Freestanding.
//
// Statuses: half and complex float never report; float and double report
// 0x1 for negative arguments and -inf, 0x2 for zeros; complex double ep and
// la never report, ha reports 0x1 for a signaling NaN and 0x8 for an
// underflowing imaginary part of special operands.
#pragma once

#include "functions/ln/scalar/ln_h_body.hpp"
#include "functions/ln/scalar/ln_s_body.hpp"
#include "functions/ln/scalar/ln_d_body.hpp"
#include "functions/ln/scalar/ln_c_body.hpp"
#include "functions/ln/scalar/ln_z_body.hpp"
#include "functions/ln/scalar/ln_z_ha_body.hpp"
