// add: elementwise sum of two vectors, y[i] = a[i] + b[i] (complex: the sum
// of each part).
#pragma once

#include <veld/crux/vm/overloads.hpp>

namespace veld::crux::vm {

CRUX_VM_DECLARE_V21_EH(add, sycl::half)
CRUX_VM_DECLARE_V21_EH(add, float)
CRUX_VM_DECLARE_V21_EH(add, double)
CRUX_VM_DECLARE_V21_EH(add, std::complex<float>)
CRUX_VM_DECLARE_V21_EH(add, std::complex<double>)

} // namespace veld::crux::vm
