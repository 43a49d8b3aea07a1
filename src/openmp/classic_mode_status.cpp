// Pass-throughs to the core library's classic mode and error status for
// OpenMP offload code: five functions of the offload namespace and 45 C
// entries (five stems, each in nine spellings).
//
// The spellings: the stem, "_ilp64" and "_lp64" take their argument by value;
// the same with a trailing underscore, and the upper-case names, take it by
// pointer.  The LP64 family reads 32 bits, the others 64.  The classic
// functions always receive 64 bits: a 32-bit mode is widened without sign, a
// 32-bit status with sign.
#include "openmp/classic_mode_status.hpp"

#include <cstdint>

#include "crux_core.h"

namespace veld::crux::vm::detail::openmp {

unsigned long set_mode(unsigned long mode, void*) { return trxSetMode(mode); }
unsigned long get_mode(void*) { return trxGetMode(); }
int get_status(void*) { return trxGetErrStatus(); }
int set_status(long status, void*) { return trxSetErrStatus(status); }
int clear_status(void*) { return trxClearErrStatus(); }

}  // namespace veld::crux::vm::detail::openmp

// One stem with an argument, in nine spellings.  W64/W32 are the argument
// types of the 64-bit and LP64 families; the classic function takes W64.
#define CRUX_CLASSIC_ENTRY_1(R, lower, UPPER, fn, W64, W32)                     \
  R lower(W64 v) { return fn(v); }                                             \
  R lower##_(const W64* v) { return fn(*v); }                                  \
  R UPPER(const W64* v) { return fn(*v); }                                     \
  R lower##_ilp64(W64 v) { return fn(v); }                                     \
  R lower##_ilp64_(const W64* v) { return fn(*v); }                            \
  R UPPER##_ILP64(const W64* v) { return fn(*v); }                             \
  R lower##_lp64(W32 v) { return fn(static_cast<W64>(v)); }                    \
  R lower##_lp64_(const W32* v) { return fn(static_cast<W64>(*v)); }           \
  R UPPER##_LP64(const W32* v) { return fn(static_cast<W64>(*v)); }

// One stem without an argument, in nine spellings.
#define CRUX_CLASSIC_ENTRY_0(R, lower, UPPER, fn) \
  R lower() { return fn(); }                      \
  R lower##_() { return fn(); }                   \
  R UPPER() { return fn(); }                      \
  R lower##_ilp64() { return fn(); }              \
  R lower##_ilp64_() { return fn(); }             \
  R UPPER##_ILP64() { return fn(); }              \
  R lower##_lp64() { return fn(); }               \
  R lower##_lp64_() { return fn(); }              \
  R UPPER##_LP64() { return fn(); }

extern "C" {
CRUX_CLASSIC_ENTRY_1(std::uint32_t, crux_vm_trxsetmode_omp_offload, CRUX_VM_TRXSETMODE_OMP_OFFLOAD, trxSetMode,
                     std::uint64_t, std::uint32_t)
CRUX_CLASSIC_ENTRY_0(std::uint32_t, crux_vm_trxgetmode_omp_offload, CRUX_VM_TRXGETMODE_OMP_OFFLOAD, trxGetMode)
CRUX_CLASSIC_ENTRY_1(std::int32_t, crux_vm_trxseterrstatus_omp_offload, CRUX_VM_TRXSETERRSTATUS_OMP_OFFLOAD,
                     trxSetErrStatus, std::int64_t, std::int32_t)
CRUX_CLASSIC_ENTRY_0(std::int32_t, crux_vm_trxgeterrstatus_omp_offload, CRUX_VM_TRXGETERRSTATUS_OMP_OFFLOAD,
                     trxGetErrStatus)
CRUX_CLASSIC_ENTRY_0(std::int32_t, crux_vm_trxclearerrstatus_omp_offload, CRUX_VM_TRXCLEARERRSTATUS_OMP_OFFLOAD,
                     trxClearErrStatus)
}
