// SLEEF baselines of the throughput benchmarks: loops over SLEEF's vector
// functions at the widest vector width this CPU runs (AVX-512, AVX2 or SSE2),
// picked at run time, one set per function with a SLEEF row in
// tools/accuracy/measured_functions.cmake: u10 (1.0 ulp) is the counterpart
// of ha and la, the row's ep form (u35, 3.5 ulp, where SLEEF has one) of ep.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

namespace crux_bench {

// y = f(a) or y = f(a, b) (one-input loops ignore b).
using Loop = void (*)(const void* a, const void* b, void* y, std::size_t n);

struct SleefRow {
  const char* function;
  const char* ep_variant;       // "sleef-u10" or "sleef-u35"
  Loop f_u10, d_u10, f_ep, d_ep;  // float and double loops
};

struct SleefLoops {
  const char* isa;
  std::vector<SleefRow> rows;
  const SleefRow* find(const char* function) const {
    for (const auto& r : rows)
      if (std::strcmp(r.function, function) == 0) return &r;
    return nullptr;
  }
};

// One set per instruction set, each compiled with its own -m flags.
SleefLoops sleef_loops_avx512();
SleefLoops sleef_loops_avx2();
SleefLoops sleef_loops_sse2();

inline const SleefLoops& sleef_loops() {
  static const SleefLoops loops = [] {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return sleef_loops_avx512();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return sleef_loops_avx2();
    return sleef_loops_sse2();
  }();
  return loops;
}

}  // namespace crux_bench
