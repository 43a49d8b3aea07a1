// The classic-function framework.
//
// A classic function is made from per-element routines, one per accuracy
// (la, ha, ep), each with the scalar contract
//
//     int routine(const In* x, Out* r);                 // one input
//     int routine(const A* a, const B* b, Out* r);      // two inputs
//
// where the status bits are 0x1 domain, 0x2 singularity, 0x4 overflow,
// 0x8 underflow and 0x80 accuracy warning.  One line per function,
//
//     CRUX_CORE_V11(s, Abs, float, float, fn::abs_s, fn::abs_s, fn::abs_s)
//
// gives the two C entries vmsAbs_64 and vmsAbsI_64.
//
// How a call runs.  The elements are taken in blocks of kBlock.  For each
// block a branch-free loop (the "kernel", compiled per instruction set)
// applies the routine to contiguous input and output and ORs the statuses.
// A block whose OR is zero is done.  Otherwise a slow pass re-runs the
// routine element by element to find the failing ones: it records the
// classic error status and, with the callback bit 0x1000 in the mode,
// hands each failing element to the error callback and stores the
// context's result fields back into it.  Strided calls gather each block
// into a local buffer and scatter the results, so increments of any sign,
// zero included, behave as "element k at pointer + k * increment".  When
// the output may overlap the input, results go through a local buffer
// until the block is settled, so the slow pass always sees the original
// arguments; outputs too large for the caches go the same way and are
// then written with streaming stores when more than one thread may run.
//
// Large calls are split into chunks of kBlocksPerChunk blocks; the first
// chunk runs on the calling thread and times the function, and when the
// rest would take long enough it is shared out over the core library's
// thread pool.  Workers only compute; a block that reports a status is left
// to the calling thread, which settles those blocks afterwards in element
// order.  Every element is computed by the
// same kernel whichever thread runs it, so the results are the same bits
// as a single-threaded run, and the callback sees the elements in order,
// on the calling thread.
//
// Instruction sets.  This header is compiled once per instruction set (see
// CMakeLists.txt).  Everything that holds code lives in the inline
// namespace CRUX_CORE_ISA_NS, so the copies of different builds never meet
// at link time; the routines of the function folders do the same.  The C
// entries and the drivers exist only in the baseline build.
//
// Adding a classic function:
//   1. its routines: the library's shared scalar bodies, which live in
//      unnamed namespaces and are included directly (see exp.cpp), or
//      routines of the core's own in src/functions/<f>/, inside
//      namespace crux::core::fn { inline namespace CRUX_CORE_ISA_NS { ... } };
//      either way every instruction-set build keeps its own copy;
//   2. one CRUX_CORE_V11 line per element type in src/functions/<f>/<f>.cpp;
//   3. that .cpp in CRUX_CORE_FUNCTION_SOURCES (CMakeLists.txt) and the
//      declarations in the X-macro list of include/crux_core.h.
// One-input and two-input kinds exist (CRUX_CORE_V11, CRUX_CORE_V21).
// Kinds with two outputs or a scalar constant extend routine_traits,
// classic_block and the driver (second result at byte 32 of the context,
// its imaginary part at 136).
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "crux_core.h"
#include "internal/two_pass.hpp"

#ifndef CRUX_CORE_ISA
#define CRUX_CORE_ISA 1
#endif
#if CRUX_CORE_ISA == 3
#define CRUX_CORE_ISA_NS isa_avx512
#elif CRUX_CORE_ISA == 2
#define CRUX_CORE_ISA_NS isa_avx2
#else
#define CRUX_CORE_ISA_NS isa_baseline
#endif

namespace crux::core {

// A kernel computes len elements from contiguous inputs (one pointer per
// operand) to contiguous output, which overlaps none of them, and returns
// the OR of their statuses.
using block_kernel = int (*)(const void* const* in, void* out, int64_t len);

// The kernels of one function and element type, per accuracy.
struct classic_kernels {
  block_kernel la, ha, ep;
};

// Most elements one kernel call computes (the driver's block).
inline constexpr int64_t kBlockLimit = 512;

inline namespace CRUX_CORE_ISA_NS {

// Operand types of a routine: inputs by pointer to const, the output last.
template <class R>
struct routine_traits;
template <class A, class Y>
struct routine_traits<int (*)(const A*, Y*)> {
  static constexpr int inputs = 1;
  using in0 = A;
  using in1 = void;
  using out = Y;
};
template <class A, class Y>
struct routine_traits<int (*)(const A*, Y*) noexcept> : routine_traits<int (*)(const A*, Y*)> {};
template <class A, class B, class Y>
struct routine_traits<int (*)(const A*, const B*, Y*)> {
  static constexpr int inputs = 2;
  using in0 = A;
  using in1 = B;
  using out = Y;
};
template <class A, class B, class Y>
struct routine_traits<int (*)(const A*, const B*, Y*) noexcept> : routine_traits<int (*)(const A*, const B*, Y*)> {};

// The vectorisable loop over one block.  A routine with a main pass (the
// library's scalar bodies register theirs) runs two-pass: the vectorised main
// pass over the block, then the full routine on the flagged elements.
template <auto F>
int classic_block(const void* const* in, void* out, int64_t len) {
  using tr = routine_traits<decltype(F)>;
  namespace scalar = ::veld::crux::vm::detail::gpu::zanth::scalar::impl;
  static_assert(kBlockLimit <= scalar::kTwoPassBlock, "a block fits one two-pass block");
  typename tr::out* __restrict y = static_cast<typename tr::out*>(out);
  int status = 0;
  if constexpr (scalar::main_pass<F>::present && tr::inputs == 1) {
    return scalar::two_pass<F>(static_cast<const typename tr::in0*>(in[0]), y, len);
  } else if constexpr (scalar::main_pass<F>::present) {
    return scalar::two_pass<F>(static_cast<const typename tr::in0*>(in[0]),
                               static_cast<const typename tr::in1*>(in[1]), y, len);
  } else if constexpr (tr::inputs == 1) {
    const typename tr::in0* __restrict a = static_cast<const typename tr::in0*>(in[0]);
    for (int64_t i = 0; i < len; ++i) status |= F(a + i, y + i);
  } else {
    const typename tr::in0* __restrict a = static_cast<const typename tr::in0*>(in[0]);
    const typename tr::in1* __restrict b = static_cast<const typename tr::in1*>(in[1]);
    for (int64_t i = 0; i < len; ++i) status |= F(a + i, b + i, y + i);
  }
  return status;
}

// A routine fits a classic signature when its operands have the classic
// types' sizes (the complex types are two reals, real part first).
template <class T, class U>
constexpr bool same_size = sizeof(T) == sizeof(U);
template <auto F, class Tout, class Tin0, class Tin1 = void>
constexpr bool routine_fits() {
  using tr = routine_traits<decltype(F)>;
  if constexpr (tr::inputs == 1)
    return std::is_void_v<Tin1> && same_size<typename tr::in0, Tin0> && same_size<typename tr::out, Tout>;
  else
    return !std::is_void_v<Tin1> && same_size<typename tr::in0, Tin0> && same_size<typename tr::in1, Tin1> &&
           same_size<typename tr::out, Tout>;
}

}  // namespace CRUX_CORE_ISA_NS
}  // namespace crux::core

#if CRUX_CORE_ISA == 1
#include "classic_driver.hpp"
#endif

// Declares the kernel table of vm<t><F> of this instruction set and
// defines it from the three routines; the remaining arguments are the
// classic operand types, output first.
#define CRUX_CORE_KERNELS(t, F, LA, HA, EP, ...)                                                        \
  namespace crux::core {                                                                                \
  inline namespace CRUX_CORE_ISA_NS {                                                                   \
  static_assert(routine_fits<&LA, __VA_ARGS__>() && routine_fits<&HA, __VA_ARGS__>() &&                 \
                    routine_fits<&EP, __VA_ARGS__>(),                                                   \
                "routine operand types do not match vm" #t #F);                                         \
  extern const classic_kernels kernels_vm##t##F;                                                        \
  const classic_kernels kernels_vm##t##F = {&classic_block<&LA>, &classic_block<&HA>, &classic_block<&EP>}; \
  }                                                                                                     \
  }

// One input, one output: vm<t><F>_64(n, a, y, mode) and
// vm<t><F>I_64(n, a, inca, y, incy, mode).
// Two inputs, one output: vm<t><F>_64(n, a, b, y, mode) and
// vm<t><F>I_64(n, a, inca, b, incb, y, incy, mode).
#if CRUX_CORE_ISA == 1
#define CRUX_CORE_V11(t, F, Tin, Tout, LA, HA, EP)                                                            \
  CRUX_CORE_KERNELS(t, F, LA, HA, EP, Tout, Tin)                                                              \
  CRUX_CORE_DECLARE_ISA_KERNELS(kernels_vm##t##F)                                                             \
  extern "C" CRUX_CORE_API void vm##t##F##_64(long long n, const Tin* a, Tout* y, long long mode) {           \
    crux::core::driver::run<Tout, Tin>("vm" #t #F, CRUX_CORE_PICK_KERNELS(kernels_vm##t##F), n, {a}, {1}, y, 1, \
                                       mode, true);                                                           \
  }                                                                                                           \
  extern "C" CRUX_CORE_API void vm##t##F##I_64(long long n, const Tin* a, long long inca, Tout* y,           \
                                               long long incy, long long mode) {                             \
    crux::core::driver::run<Tout, Tin>("vm" #t #F, CRUX_CORE_PICK_KERNELS(kernels_vm##t##F), n, {a}, {inca}, y, \
                                       incy, mode, false);                                                    \
  }
#define CRUX_CORE_V21(t, F, Ta, Tb, Tout, LA, HA, EP)                                                          \
  CRUX_CORE_KERNELS(t, F, LA, HA, EP, Tout, Ta, Tb)                                                           \
  CRUX_CORE_DECLARE_ISA_KERNELS(kernels_vm##t##F)                                                             \
  extern "C" CRUX_CORE_API void vm##t##F##_64(long long n, const Ta* a, const Tb* b, Tout* y, long long mode) { \
    crux::core::driver::run<Tout, Ta, Tb>("vm" #t #F, CRUX_CORE_PICK_KERNELS(kernels_vm##t##F), n, {a, b}, {1, 1}, \
                                          y, 1, mode, true);                                                  \
  }                                                                                                           \
  extern "C" CRUX_CORE_API void vm##t##F##I_64(long long n, const Ta* a, long long inca, const Tb* b,        \
                                               long long incb, Tout* y, long long incy, long long mode) {    \
    crux::core::driver::run<Tout, Ta, Tb>("vm" #t #F, CRUX_CORE_PICK_KERNELS(kernels_vm##t##F), n, {a, b},     \
                                          {inca, incb}, y, incy, mode, false);                                \
  }
#else
#define CRUX_CORE_V11(t, F, Tin, Tout, LA, HA, EP) CRUX_CORE_KERNELS(t, F, LA, HA, EP, Tout, Tin)
#define CRUX_CORE_V21(t, F, Ta, Tb, Tout, LA, HA, EP) CRUX_CORE_KERNELS(t, F, LA, HA, EP, Tout, Ta, Tb)
#endif
