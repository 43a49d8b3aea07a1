// The inline bodies of every cdfnorm variant, impl::cdfnorm_<t>_<acc>_<feature>_body,
// for code that runs many elements in one loop (the GPU entries' kernels, the
// core library's classic functions) and for the exported functors, generated
// from the kernel list.  Freestanding.
//
// Statuses: 0, or 0x8 (underflow) where the method reports it.
#pragma once

#include "functions/cdfnorm/scalar/cdfnorm_h_body.hpp"
#include "functions/cdfnorm/scalar/cdfnorm_s_body.hpp"
#include "functions/cdfnorm/scalar/cdfnorm_d_body.hpp"
