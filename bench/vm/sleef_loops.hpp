// SLEEF baselines of the throughput benchmarks: loops over SLEEF's vector
// functions at the widest vector width this CPU runs (AVX-512, AVX2 or SSE2),
// picked at run time. u10 (1.0 ulp) is the counterpart of ha and la, u35
// (3.5 ulp) of ep; SLEEF has no u35 exponential, so its ep baseline is u10.
#pragma once

#include <cstddef>

namespace crux_bench {

using Loop = void (*)(const void* a, void* y, std::size_t n);

struct SleefLoops {
  const char* isa;
  Loop exp_f_u10, exp_d_u10;
  Loop log_f_u10, log_d_u10, log_f_u35, log_d_u35;
};

// One set per instruction set, each compiled with its own -m flags.
SleefLoops sleef_loops_avx512();
SleefLoops sleef_loops_avx2();
SleefLoops sleef_loops_sse2();

inline SleefLoops sleef_loops() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) return sleef_loops_avx512();
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return sleef_loops_avx2();
  return sleef_loops_sse2();
}

}  // namespace crux_bench
