// Instruction-set selection (see isa.hpp).

#include "isa.hpp"

#include <cstdlib>
#include <cstring>

namespace crux::core {
namespace {

isa detect() noexcept {
#if defined(CRUX_CORE_HAVE_ISA_VARIANTS) && (defined(__x86_64__) || defined(__i386__))
  __builtin_cpu_init();
  isa best = isa::baseline;
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) best = isa::avx2;
  if (best == isa::avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
      __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw"))
    best = isa::avx512;
  const char* want = std::getenv("CRUX_CORE_ISA");
  isa limit = isa::avx512;
  if (want) {
    if (!std::strcmp(want, "baseline")) limit = isa::baseline;
    else if (!std::strcmp(want, "avx2")) limit = isa::avx2;
  }
  return static_cast<int>(best) < static_cast<int>(limit) ? best : limit;
#else
  return isa::baseline;
#endif
}

}  // namespace

isa selected_isa() noexcept {
  static const isa chosen = detect();
  return chosen;
}

}  // namespace crux::core
