// The inline bodies of every square-root variant, impl::sqrt_<t>_<acc>_<feature>_body,
// for code that runs many elements in one loop (the GPU entries' kernels, the
// core library's classic functions) and for the
// exported functors, generated from the kernel list.  Freestanding.
//
// Statuses: real types (half computed in float) report 0x1 for every input
// whose sign bit is set except -0 (-inf and negative-signed NaNs included);
// complex types never report.  ep, la and ha are one computation for the
// real types.
#pragma once

#include "functions/sqrt/scalar/sqrt_real_body.hpp"
#include "functions/sqrt/scalar/sqrt_c_body.hpp"
#include "functions/sqrt/scalar/sqrt_z_body.hpp"
