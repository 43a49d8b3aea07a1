// sqrt: the square root, with the caller's error handler last.
#pragma once

#include <veld/crux/vm/overloads.hpp>

namespace veld::crux::vm {

CRUX_VM_DECLARE_V11_EH(sqrt, sycl::half, sycl::half)
CRUX_VM_DECLARE_V11_EH(sqrt, float, float)
CRUX_VM_DECLARE_V11_EH(sqrt, double, double)
CRUX_VM_DECLARE_V11_EH(sqrt, std::complex<float>, std::complex<float>)
CRUX_VM_DECLARE_V11_EH(sqrt, std::complex<double>, std::complex<double>)

} // namespace veld::crux::vm
