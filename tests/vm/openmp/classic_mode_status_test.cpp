// The classic mode and status entries for offload code: every spelling
// reaches the core library's classic mode and error status.
#include <crux_core.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "openmp/classic_mode_status.hpp"

extern "C" {
#define CRUX_DECLARE_SET(R, lower, UPPER, W64, W32)                                                    \
  R lower(W64);                                                                                       \
  R lower##_(const W64*);                                                                             \
  R UPPER(const W64*);                                                                                \
  R lower##_ilp64(W64);                                                                               \
  R lower##_ilp64_(const W64*);                                                                       \
  R UPPER##_ILP64(const W64*);                                                                        \
  R lower##_lp64(W32);                                                                                \
  R lower##_lp64_(const W32*);                                                                        \
  R UPPER##_LP64(const W32*);
#define CRUX_DECLARE_GET(R, lower, UPPER) \
  R lower();                              \
  R lower##_();                           \
  R UPPER();                              \
  R lower##_ilp64();                      \
  R lower##_ilp64_();                     \
  R UPPER##_ILP64();                      \
  R lower##_lp64();                       \
  R lower##_lp64_();                      \
  R UPPER##_LP64();
CRUX_DECLARE_SET(std::uint32_t, crux_vm_trxsetmode_omp_offload, CRUX_VM_TRXSETMODE_OMP_OFFLOAD, std::uint64_t,
                 std::uint32_t)
CRUX_DECLARE_GET(std::uint32_t, crux_vm_trxgetmode_omp_offload, CRUX_VM_TRXGETMODE_OMP_OFFLOAD)
CRUX_DECLARE_SET(std::int32_t, crux_vm_trxseterrstatus_omp_offload, CRUX_VM_TRXSETERRSTATUS_OMP_OFFLOAD,
                 std::int64_t, std::int32_t)
CRUX_DECLARE_GET(std::int32_t, crux_vm_trxgeterrstatus_omp_offload, CRUX_VM_TRXGETERRSTATUS_OMP_OFFLOAD)
CRUX_DECLARE_GET(std::int32_t, crux_vm_trxclearerrstatus_omp_offload, CRUX_VM_TRXCLEARERRSTATUS_OMP_OFFLOAD)
}

namespace {

// Every set-mode spelling, as a call with a 64-bit value.
using set_mode_fn = std::uint32_t (*)(std::uint64_t);
const set_mode_fn kSetMode[] = {
    [](std::uint64_t m) { return crux_vm_trxsetmode_omp_offload(m); },
    [](std::uint64_t m) { return crux_vm_trxsetmode_omp_offload_(&m); },
    [](std::uint64_t m) { return CRUX_VM_TRXSETMODE_OMP_OFFLOAD(&m); },
    [](std::uint64_t m) { return crux_vm_trxsetmode_omp_offload_ilp64(m); },
    [](std::uint64_t m) { return crux_vm_trxsetmode_omp_offload_ilp64_(&m); },
    [](std::uint64_t m) { return CRUX_VM_TRXSETMODE_OMP_OFFLOAD_ILP64(&m); },
    [](std::uint64_t m) { return crux_vm_trxsetmode_omp_offload_lp64(static_cast<std::uint32_t>(m)); },
    [](std::uint64_t m) {
      auto v = static_cast<std::uint32_t>(m);
      return crux_vm_trxsetmode_omp_offload_lp64_(&v);
    },
    [](std::uint64_t m) {
      auto v = static_cast<std::uint32_t>(m);
      return CRUX_VM_TRXSETMODE_OMP_OFFLOAD_LP64(&v);
    },
};
using get_mode_fn = std::uint32_t (*)();
const get_mode_fn kGetMode[] = {
    crux_vm_trxgetmode_omp_offload,        crux_vm_trxgetmode_omp_offload_,
    CRUX_VM_TRXGETMODE_OMP_OFFLOAD,        crux_vm_trxgetmode_omp_offload_ilp64,
    crux_vm_trxgetmode_omp_offload_ilp64_, CRUX_VM_TRXGETMODE_OMP_OFFLOAD_ILP64,
    crux_vm_trxgetmode_omp_offload_lp64,   crux_vm_trxgetmode_omp_offload_lp64_,
    CRUX_VM_TRXGETMODE_OMP_OFFLOAD_LP64,
};
using set_status_fn = std::int32_t (*)(std::int64_t);
const set_status_fn kSetStatus[] = {
    [](std::int64_t s) { return crux_vm_trxseterrstatus_omp_offload(s); },
    [](std::int64_t s) { return crux_vm_trxseterrstatus_omp_offload_(&s); },
    [](std::int64_t s) { return CRUX_VM_TRXSETERRSTATUS_OMP_OFFLOAD(&s); },
    [](std::int64_t s) { return crux_vm_trxseterrstatus_omp_offload_ilp64(s); },
    [](std::int64_t s) { return crux_vm_trxseterrstatus_omp_offload_ilp64_(&s); },
    [](std::int64_t s) { return CRUX_VM_TRXSETERRSTATUS_OMP_OFFLOAD_ILP64(&s); },
    [](std::int64_t s) { return crux_vm_trxseterrstatus_omp_offload_lp64(static_cast<std::int32_t>(s)); },
    [](std::int64_t s) {
      auto v = static_cast<std::int32_t>(s);
      return crux_vm_trxseterrstatus_omp_offload_lp64_(&v);
    },
    [](std::int64_t s) {
      auto v = static_cast<std::int32_t>(s);
      return CRUX_VM_TRXSETERRSTATUS_OMP_OFFLOAD_LP64(&v);
    },
};
using get_status_fn = std::int32_t (*)();
const get_status_fn kGetStatus[] = {
    crux_vm_trxgeterrstatus_omp_offload,        crux_vm_trxgeterrstatus_omp_offload_,
    CRUX_VM_TRXGETERRSTATUS_OMP_OFFLOAD,        crux_vm_trxgeterrstatus_omp_offload_ilp64,
    crux_vm_trxgeterrstatus_omp_offload_ilp64_, CRUX_VM_TRXGETERRSTATUS_OMP_OFFLOAD_ILP64,
    crux_vm_trxgeterrstatus_omp_offload_lp64,   crux_vm_trxgeterrstatus_omp_offload_lp64_,
    CRUX_VM_TRXGETERRSTATUS_OMP_OFFLOAD_LP64,
};
const get_status_fn kClearStatus[] = {
    crux_vm_trxclearerrstatus_omp_offload,        crux_vm_trxclearerrstatus_omp_offload_,
    CRUX_VM_TRXCLEARERRSTATUS_OMP_OFFLOAD,        crux_vm_trxclearerrstatus_omp_offload_ilp64,
    crux_vm_trxclearerrstatus_omp_offload_ilp64_, CRUX_VM_TRXCLEARERRSTATUS_OMP_OFFLOAD_ILP64,
    crux_vm_trxclearerrstatus_omp_offload_lp64,   crux_vm_trxclearerrstatus_omp_offload_lp64_,
    CRUX_VM_TRXCLEARERRSTATUS_OMP_OFFLOAD_LP64,
};

}  // namespace

TEST(ClassicModeEntries, EverySpellingSetsAndReadsTheClassicMode) {
  const std::uint32_t saved = trxGetMode();
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    const std::uint64_t mode = 0x1000u | static_cast<std::uint64_t>(1 + i % 3);
    const std::uint32_t before = trxGetMode();
    EXPECT_EQ(kSetMode[i](mode), before);
    EXPECT_EQ(trxGetMode(), mode);
    for (auto get : kGetMode) EXPECT_EQ(get(), mode);
  }
  trxSetMode(saved);
}

TEST(ClassicModeEntries, Lp64ModeIsWidenedWithoutSign) {
  const std::uint32_t saved = trxGetMode();
  crux_vm_trxsetmode_omp_offload_lp64(0xFFFFFFFFu);
  EXPECT_EQ(trxGetMode(), 0xFFFFFFFFu);
  trxSetMode(saved);
}

TEST(ClassicStatusEntries, EverySpellingSetsReadsAndClears) {
  trxClearErrStatus();
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    const std::int64_t status = i % 2 ? 1000 : -1;  // -1: a 32-bit status is widened with its sign
    const std::int32_t before = trxGetErrStatus();
    EXPECT_EQ(kSetStatus[i](status), before);
    for (auto get : kGetStatus) EXPECT_EQ(get(), status);
    EXPECT_EQ(kClearStatus[i](), status);
    EXPECT_EQ(trxGetErrStatus(), 0);
    kSetStatus[i](status);
  }
  trxClearErrStatus();
}

TEST(ClassicModeStatusFunctions, PassThroughAndIgnoreTheInteropObject) {
  namespace omp = veld::crux::vm::detail::openmp;
  int dummy = 0;
  const std::uint32_t saved = trxGetMode();
  omp::set_mode(3, &dummy);
  EXPECT_EQ(omp::get_mode(nullptr), 3u);
  EXPECT_EQ(omp::set_mode(0xFFFFFFFFul, nullptr), 3u);
  EXPECT_EQ(omp::get_mode(nullptr), 0xFFFFFFFFul);  // widened without sign
  trxSetMode(saved);
  omp::clear_status(nullptr);
  EXPECT_EQ(omp::set_status(4, &dummy), 0);
  EXPECT_EQ(omp::get_status(nullptr), 4);
  EXPECT_EQ(omp::clear_status(nullptr), 4);
  EXPECT_EQ(omp::get_status(nullptr), 0);
}
