// The inline bodies of every sine variant, impl::sin_<t>_<acc>_<feature>_body,
// for code that runs many elements in one loop (the GPU entries' kernels, the
// core library's classic functions) and for the
// exported functors, generated from the kernel list.  Freestanding.
//
// Statuses: 0, or 0x1 (domain) for an infinite argument where the method
// reports it.
#pragma once

#include "functions/sin/scalar/sin_h_body.hpp"
#include "functions/sin/scalar/sin_s_body.hpp"
#include "functions/sin/scalar/sin_d_body.hpp"
