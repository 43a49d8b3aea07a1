// The per-function layers, written once: declarations of the host entries
// and of the dispatcher, the dispatch rows of the host classic keys, and the
// dispatcher body.  The sources generated from a function's descriptor
// instantiate them from its lists (see cmake/CruxFunctions.cmake).
#pragma once

#include <initializer_list>

#include <sycl/sycl.hpp>

#include "dispatch/dispatch.hpp"
#include "core/words.hpp"
#include "records/input.hpp"

namespace veld::crux::vm::detail {

// A table holding the rows in order; a key given twice keeps its first function.
inline dispatch_table make_dispatch_table(std::initializer_list<dispatch_row> rows) {
    dispatch_table table(rows.size());
    for (const dispatch_row& r : rows) table.emplace(r.key, r.fn);
    return table;
}

} // namespace veld::crux::vm::detail

// Descriptor list entries (generated from src/functions/<f>/<f>_descriptor.cmake)
// of the classic bindings have the shape
//   X(f, t, Tin, Tout, CTin, CTout, classic_linear, classic_increment)
// and of the kernel variants
//   X(f, t, acc, feature, feature_bits)
// where feature_bits is CRUX_VM_FEATURE_BITS_<feature>: the key bits of a
// kernel variant's feature, derived from its name.
#define CRUX_VM_FEATURE_BITS_gen (::veld::crux::vm::detail::enums::dispatch_flags::gen)
#define CRUX_VM_FEATURE_BITS_nofp64 (::veld::crux::vm::detail::enums::dispatch_flags::nofp64)
#define CRUX_VM_FEATURE_BITS_nolut (::veld::crux::vm::detail::enums::dispatch_flags::nolut)
#define CRUX_VM_FEATURE_BITS_fp64only (::veld::crux::vm::detail::enums::dispatch_flags::fp64only)
#define CRUX_VM_FEATURE_BITS_gen_fp32cast \
    (::veld::crux::vm::detail::enums::dispatch_flags::gen | ::veld::crux::vm::detail::enums::dispatch_flags::fp32cast)
#define CRUX_VM_FEATURE_BITS_nofp64_fp32cast \
    (::veld::crux::vm::detail::enums::dispatch_flags::nofp64 | ::veld::crux::vm::detail::enums::dispatch_flags::fp32cast)
#define CRUX_VM_FEATURE_BITS_fp64only_fp32cast                                  \
    (::veld::crux::vm::detail::enums::dispatch_flags::fp64only |              \
     ::veld::crux::vm::detail::enums::dispatch_flags::fp32cast)

#define CRUX_VM_DECLARE_HOST_ENTRIES(f, t, Tin, Tout, CTin, CTout, lin, inc)                   \
    namespace veld::crux::vm::detail::cpu::zanth {                                             \
    sycl::event f##_##t##_ep_classic(const input::vxx& record, TuningInfo tuning);             \
    sycl::event f##_##t##_la_classic(const input::vxx& record, TuningInfo tuning);             \
    sycl::event f##_##t##_ha_classic(const input::vxx& record, TuningInfo tuning);             \
    }

// Three rows: precision | classic | cpu | accuracy.
#define CRUX_VM_HOST_ROWS(f, t, Tin, Tout, CTin, CTout, lin, inc)                                          \
    {enums::dispatch_flags::t | enums::dispatch_flags::classic | enums::dispatch_flags::cpu |              \
         enums::dispatch_flags::ep,                                                                        \
     &cpu::zanth::f##_##t##_ep_classic},                                                                   \
        {enums::dispatch_flags::t | enums::dispatch_flags::classic | enums::dispatch_flags::cpu |          \
             enums::dispatch_flags::la,                                                                    \
         &cpu::zanth::f##_##t##_la_classic},                                                               \
        {enums::dispatch_flags::t | enums::dispatch_flags::classic | enums::dispatch_flags::cpu |          \
             enums::dispatch_flags::ha,                                                                    \
         &cpu::zanth::f##_##t##_ha_classic},

// One kernel row: precision | feature | gpu | accuracy, implemented by
// gpu::zanth::<f>_<t>_<acc>_<feature>.
#define CRUX_VM_KERNEL_ROW(f, t, acc, feature, feature_bits)                                               \
    {enums::dispatch_flags::t | enums::dispatch_flags(feature_bits) | enums::dispatch_flags::gpu |         \
         enums::dispatch_flags::acc,                                                                       \
     &gpu::zanth::f##_##t##_##acc##_##feature},

#define CRUX_VM_DECLARE_KERNEL_ENTRY(f, t, acc, feature, feature_bits)                                     \
    namespace veld::crux::vm::detail::gpu::zanth {                                                         \
    sycl::event f##_##t##_##acc##_##feature(const input::vxx& record, TuningInfo tuning);                  \
    }

// The per-function dispatcher detail::<f>: a function-local table, built on
// the first call, handed with the record to the dispatch engine.
#define CRUX_VM_DEFINE_DISPATCHER(f, ROWS)                                     \
    namespace veld::crux::vm::detail {                                         \
    const dispatch_table& f##_dispatch_table() {                               \
        static const dispatch_table table = make_dispatch_table({ROWS});       \
        return table;                                                          \
    }                                                                          \
    sycl::event f(const input::vxx& record) {                                  \
        return dispatch(record, f##_dispatch_table());                         \
    }                                                                          \
    }

// Internal operations (crux_operation in cmake/CruxFunctions.cmake): list
// entries X(f, t, T, CT), one entry per element letter serving every
// accuracy.

// Three host rows, precision | classic | cpu | accuracy, bound to cpu::zanth::<f>_<t>.
#define CRUX_VM_OPERATION_HOST_ROWS(f, t, T, CT)                                                           \
    {enums::dispatch_flags::t | enums::dispatch_flags::classic | enums::dispatch_flags::cpu |              \
         enums::dispatch_flags::ep,                                                                        \
     &cpu::zanth::f##_##t},                                                                                \
        {enums::dispatch_flags::t | enums::dispatch_flags::classic | enums::dispatch_flags::cpu |          \
             enums::dispatch_flags::la,                                                                    \
         &cpu::zanth::f##_##t},                                                                            \
        {enums::dispatch_flags::t | enums::dispatch_flags::classic | enums::dispatch_flags::cpu |          \
             enums::dispatch_flags::ha,                                                                    \
         &cpu::zanth::f##_##t},

// Three kernel rows, precision | gen | gpu | accuracy, bound to gpu::zanth::<f>_<t>.
#define CRUX_VM_OPERATION_KERNEL_ROWS(f, t, T, CT)                                                         \
    {enums::dispatch_flags::t | enums::dispatch_flags::gen | enums::dispatch_flags::gpu |                  \
         enums::dispatch_flags::ep,                                                                        \
     &gpu::zanth::f##_##t},                                                                                \
        {enums::dispatch_flags::t | enums::dispatch_flags::gen | enums::dispatch_flags::gpu |              \
             enums::dispatch_flags::la,                                                                    \
         &gpu::zanth::f##_##t},                                                                            \
        {enums::dispatch_flags::t | enums::dispatch_flags::gen | enums::dispatch_flags::gpu |              \
             enums::dispatch_flags::ha,                                                                    \
         &gpu::zanth::f##_##t},

// The entries of a three-input operation and its two host loops (classic
// interface: contiguous, and with an increment after every pointer).
#define CRUX_VM_DECLARE_OPERATION_ENTRIES_V31(f, t, T, CT)                                                  \
    namespace veld::crux::vm::detail::cpu::zanth {                                                          \
    sycl::event f##_##t(const input::vxx& record, TuningInfo tuning);                                       \
    namespace special {                                                                                     \
    void f##_##t##_linear(long long n, const CT* a, const CT* b, const CT* c, CT* y, long long mode);        \
    void f##_##t##_strided(long long n, const CT* a, long long inca, const CT* b, long long incb, const CT* c, \
                           long long incc, CT* y, long long incy, long long mode);                          \
    }                                                                                                       \
    }                                                                                                       \
    namespace veld::crux::vm::detail::gpu::zanth {                                                          \
    sycl::event f##_##t(const input::vxx& record, TuningInfo tuning);                                       \
    }
