// The public API of every function whose API paths are switched on in
// tools/accuracy/measured_functions.cmake, type-erased per element-type pair
// so that the accuracy tool and the benchmarks can call any of them the same
// way: y[i] = f(a[i]) or f(a[i], b[i]), i < n, USM pointers, with a mode word.
#pragma once

#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>
#include <veld/crux/vm.hpp>

namespace crux_measure {

using Mode = veld::crux::vm::enums::mode;
// y = f(a) or, for two-input functions, y = f(a, b) (b ignored otherwise).
using ApiFn = sycl::event (*)(sycl::queue& q, std::int64_t n, const void* a, const void* b, void* y, Mode m);

struct ApiEntry {
  const char* function;
  bool cpu;  // measured on a CPU queue (the host classic path)
  bool gpu;  // measured on an emulated GPU queue (the kernels)
  char in, out;  // element letters h s d c z
  ApiFn fn;
};

// Every overload (function, input type, output type) of the listed functions.
const std::vector<ApiEntry>& api_table();
const ApiEntry* find_api(const char* function, char in, char out);

// The mode word of one accuracy level ("ep", "la", "ha").
Mode accuracy_mode(const char* acc);

}  // namespace crux_measure
