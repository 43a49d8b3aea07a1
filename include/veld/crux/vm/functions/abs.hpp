// abs: absolute value; the complex overloads return the real modulus.
#pragma once

#include <veld/crux/vm/overloads.hpp>

namespace veld::crux::vm {

CRUX_VM_DECLARE_V11(abs, sycl::half, sycl::half)
CRUX_VM_DECLARE_V11(abs, float, float)
CRUX_VM_DECLARE_V11(abs, double, double)
CRUX_VM_DECLARE_V11(abs, std::complex<float>, float)
CRUX_VM_DECLARE_V11(abs, std::complex<double>, double)

} // namespace veld::crux::vm
