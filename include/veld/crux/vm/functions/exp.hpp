// exp: the exponential e^x, with the caller's error handler last.
#pragma once

#include <veld/crux/vm/overloads.hpp>

namespace veld::crux::vm {

CRUX_VM_DECLARE_V11_EH(exp, sycl::half, sycl::half)
CRUX_VM_DECLARE_V11_EH(exp, float, float)
CRUX_VM_DECLARE_V11_EH(exp, double, double)
CRUX_VM_DECLARE_V11_EH(exp, std::complex<float>, std::complex<float>)
CRUX_VM_DECLARE_V11_EH(exp, std::complex<double>, std::complex<double>)

} // namespace veld::crux::vm
