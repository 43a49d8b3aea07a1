// ln: the natural logarithm, with the caller's error handler last.
#pragma once

#include <veld/crux/vm/overloads.hpp>

namespace veld::crux::vm {

CRUX_VM_DECLARE_V11_EH(ln, sycl::half, sycl::half)
CRUX_VM_DECLARE_V11_EH(ln, float, float)
CRUX_VM_DECLARE_V11_EH(ln, double, double)
CRUX_VM_DECLARE_V11_EH(ln, std::complex<float>, std::complex<float>)
CRUX_VM_DECLARE_V11_EH(ln, std::complex<double>, std::complex<double>)

} // namespace veld::crux::vm
