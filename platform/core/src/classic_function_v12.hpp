// Classic functions of one input and two outputs (kind v12):
//
//     vm<t><F>_64 (n, a, y, z, mode)                      y[k], z[k] = F(a[k])
//     vm<t><F>I_64(n, a, inca, y, incy, z, incz, mode)    y[k*incy], z[k*incz] = F(a[k*inca])
//
// from per-element routines int routine(const T* a, T* y, T* z), one per
// accuracy, as the one-output framework (classic_function.hpp) does it:
// blocks of kBlockLimit elements through a branch-free kernel compiled per
// instruction set (two-pass where the routine registers a main pass),
// results into local blocks and then to the outputs, failing blocks settled
// element by element (classic status; with the callback bit every failing
// element goes to the error callback, its second result at byte 32 of the
// context, and the context's two results are stored back), large calls
// shared out over the core's thread pool when no block writes what another
// reads.
#pragma once

#include <cstdint>
#include <cstring>

#include "classic_function.hpp"

namespace crux::core {

// A kernel of two outputs: len elements from contiguous input to contiguous
// y and z, which overlap nothing; returns the OR of the statuses.
using block_kernel2 = int (*)(const void* in, void* y, void* z, int64_t len);

struct classic_kernels2 {
  block_kernel2 la, ha, ep;
};

inline namespace CRUX_CORE_ISA_NS {

template <auto F, class T>
int classic_block2(const void* in, void* y, void* z, int64_t len) {
  namespace scalar = ::veld::crux::vm::detail::gpu::zanth::scalar::impl;
  return scalar::two_pass2<F>(static_cast<const T*>(in), static_cast<T*>(y), static_cast<T*>(z), len);
}

}  // namespace CRUX_CORE_ISA_NS
}  // namespace crux::core

#if CRUX_CORE_ISA == 1
#include "classic_driver_v12.hpp"
#endif

#define CRUX_CORE_KERNELS2(t, F, T, LA, HA, EP)                                                              \
  namespace crux::core {                                                                                     \
  inline namespace CRUX_CORE_ISA_NS {                                                                        \
  extern const classic_kernels2 kernels_vm##t##F;                                                            \
  const classic_kernels2 kernels_vm##t##F = {&classic_block2<&LA, T>, &classic_block2<&HA, T>,              \
                                             &classic_block2<&EP, T>};                                       \
  }                                                                                                          \
  }

#if CRUX_CORE_ISA == 1
#if defined(CRUX_CORE_HAVE_ISA_VARIANTS)
#define CRUX_CORE_DECLARE_ISA_KERNELS2(name) \
  namespace crux::core::isa_avx2 {           \
  extern const classic_kernels2 name;        \
  }                                          \
  namespace crux::core::isa_avx512 {         \
  extern const classic_kernels2 name;        \
  }
#else
#define CRUX_CORE_DECLARE_ISA_KERNELS2(name)
#endif
#define CRUX_CORE_V12(t, F, T, LA, HA, EP)                                                                    \
  CRUX_CORE_KERNELS2(t, F, T, LA, HA, EP)                                                                     \
  CRUX_CORE_DECLARE_ISA_KERNELS2(kernels_vm##t##F)                                                            \
  extern "C" CRUX_CORE_API void vm##t##F##_64(long long n, const T* a, T* y, T* z, long long mode) {          \
    crux::core::driver::run2<T>("vm" #t #F, CRUX_CORE_PICK_KERNELS(kernels_vm##t##F), n, a, 1, y, 1, z, 1, mode, \
                                true);                                                                        \
  }                                                                                                           \
  extern "C" CRUX_CORE_API void vm##t##F##I_64(long long n, const T* a, long long inca, T* y, long long incy, \
                                               T* z, long long incz, long long mode) {                       \
    crux::core::driver::run2<T>("vm" #t #F, CRUX_CORE_PICK_KERNELS(kernels_vm##t##F), n, a, inca, y, incy, z,  \
                                incz, mode, false);                                                           \
  }
#else
#define CRUX_CORE_V12(t, F, T, LA, HA, EP) CRUX_CORE_KERNELS2(t, F, T, LA, HA, EP)
#endif
