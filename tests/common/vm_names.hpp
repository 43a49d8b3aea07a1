// The short names the function and layer tests use for the library's
// namespaces and words; a test says `using namespace vm_test::names;`.
#pragma once

#include <complex>

#include <sycl/sycl.hpp>

#include <veld/crux/slice.hpp>
#include <veld/crux/vm/enums.hpp>

#include "core/words.hpp"
#include "records/input.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {}

namespace vm_test::names {

namespace vm = veld::crux::vm;
namespace detail = vm::detail;
namespace zanth = detail::gpu::zanth;
namespace scalar = zanth::scalar;
using veld::crux::slice;
using mode = vm::enums::mode;
using status = vm::enums::status;
using flags = detail::enums::dispatch_flags;
using entry_fn = sycl::event (*)(const detail::input::vxx&, detail::TuningInfo);
using cf = std::complex<float>;
using cd = std::complex<double>;

} // namespace vm_test::names
