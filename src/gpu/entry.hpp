// The GPU variant entry, written once for every argument kind with one output
// (records/kinds.hpp): checks the record's kind and element types and hands
// the call to one of three launchers (gpu/launchers.hpp).
//   fast (USM linear):  USM record without slices, handler disabled, no
//                       global status report; unrolled by the tuning level
//   USM strided:        every other USM record
//   buffer strided:     every buffer record, sliced or not
// A function's variant entries are stamped out from its descriptor's kernel
// list with the adapter of its kind (CRUX_VM_GPU_V11_ENTRY_OF,
// CRUX_VM_GPU_V21_ENTRY_OF, CRUX_VM_GPU_V31_ENTRY_OF); the functor tag
// supplies the element types.
// A new kind adds its description to records/kinds.hpp, one line to
// CRUX_VM_GPU_KIND_NAMES below and one adapter.
#pragma once

#include <stdexcept>
#include <string>

#include <sycl/sycl.hpp>

#include "core/words.hpp"
#include "gpu/functor.hpp"
#include "gpu/launchers.hpp"
#include "records/input.hpp"
#include "records/kinds.hpp"

namespace veld::crux::vm::detail::gpu::zanth {

template <typename Kind>
[[noreturn]] void throw_wrong_record() {
    throw std::runtime_error(std::string("vm::detail::gpu::zanth::") + Kind::name +
                             " function was called with incorrect argument types");
}

template <typename Kind, typename Tin, typename Tout, typename F>
sycl::event entry(const input::vxx& in, TuningInfo tuning, const F& tag) {
    const auto* record = dynamic_cast<const input::typed_vxx<Tin, Tout>*>(&in);
    if (record == nullptr) throw_wrong_record<Kind>();
    const bool usm_linear = dynamic_cast<const typename Kind::template usm_linear<Tin, Tout>*>(record) != nullptr;
    if (usm_linear && !record->eh.enabled && !asks_global_status_report(record->mode))
        return usm::linear::launch<Kind, false, Tin, Tout, F>(*record, tuning, tag);
    if (dynamic_cast<const typename Kind::template buffer_strided<Tin, Tout>*>(record) != nullptr ||
        dynamic_cast<const typename Kind::template buffer_linear<Tin, Tout>*>(record) != nullptr)
        return buffer::strided::launch<Kind, true, Tin, Tout, F>(*record, tuning, tag);
    if (dynamic_cast<const typename Kind::template usm_strided<Tin, Tout>*>(record) != nullptr || usm_linear)
        return usm::strided::launch<Kind, true, Tin, Tout, F>(*record, tuning, tag);
    throw_wrong_record<Kind>();
}

} // namespace veld::crux::vm::detail::gpu::zanth

// The names of one kind's entry and launchers: gpu::zanth::<kind>,
// gpu::zanth::usm::linear::<kind>, usm::strided::<kind>, buffer::strided::<kind>.
#define CRUX_VM_GPU_LAUNCHER_NAME(ns, kind)                                                        \
    namespace ns {                                                                                 \
    template <bool EH, typename Tin, typename Tout, typename F>                                    \
    sycl::event kind(const input::typed_vxx<Tin, Tout>& in, TuningInfo tuning, const F& tag) {     \
        return launch<kinds::kind, EH, Tin, Tout, F>(in, tuning, tag);                             \
    }                                                                                              \
    }
#define CRUX_VM_GPU_KIND_NAMES(kind)                                                               \
    namespace veld::crux::vm::detail::gpu::zanth {                                                 \
    template <typename Tin, typename Tout, typename F>                                             \
    sycl::event kind(const input::vxx& in, TuningInfo tuning, const F& tag) {                      \
        return entry<kinds::kind, Tin, Tout, F>(in, tuning, tag);                                  \
    }                                                                                              \
    CRUX_VM_GPU_LAUNCHER_NAME(usm::linear, kind)                                                   \
    CRUX_VM_GPU_LAUNCHER_NAME(usm::strided, kind)                                                  \
    CRUX_VM_GPU_LAUNCHER_NAME(buffer::strided, kind)                                               \
    }

CRUX_VM_GPU_KIND_NAMES(v11)
CRUX_VM_GPU_KIND_NAMES(v21)
CRUX_VM_GPU_KIND_NAMES(v31)

// The exported variant entry gpu::zanth::<name> of kind `kind` over the tag
// functor::<name>.
#define CRUX_VM_GPU_ENTRY(kind, name)                                                                    \
    namespace veld::crux::vm::detail::gpu::zanth {                                                       \
    sycl::event name(const input::vxx& record, TuningInfo tuning) {                                      \
        return entry<kinds::kind, functor::name::in_type, functor::name::out_type>(record, tuning,        \
                                                                                  functor::name{});      \
    }                                                                                                    \
    }

// Descriptor-list adapters: X(f, t, acc, feature, feature_bits).
#define CRUX_VM_GPU_V11_ENTRY_OF(f, t, acc, feature, feature_bits) \
    CRUX_VM_GPU_ENTRY(v11, f##_##t##_##acc##_##feature)
#define CRUX_VM_GPU_V21_ENTRY_OF(f, t, acc, feature, feature_bits) \
    CRUX_VM_GPU_ENTRY(v21, f##_##t##_##acc##_##feature)
#define CRUX_VM_GPU_V31_ENTRY_OF(f, t, acc, feature, feature_bits) \
    CRUX_VM_GPU_ENTRY(v31, f##_##t##_##acc##_##feature)
#define CRUX_VM_GPU_FUNCTOR_TAG_OF(f, t, acc, feature, feature_bits) \
    CRUX_VM_GPU_FUNCTOR_TAG(f##_##t##_##acc##_##feature)
#define CRUX_VM_GPU_FUNCTOR_TAG_INLINE_OF(f, t, acc, feature, feature_bits) \
    CRUX_VM_GPU_FUNCTOR_TAG_INLINE(f##_##t##_##acc##_##feature)

// Internal-operation list adapters: X(f, t, T, CT), one GPU entry
// gpu::zanth::<f>_<t> per letter over the inline body of scalar::<f>_<t>.
#define CRUX_VM_GPU_OPERATION_TAG_OF(f, t, T, CT) CRUX_VM_GPU_FUNCTOR_TAG_INLINE(f##_##t)
#define CRUX_VM_GPU_V31_OPERATION_ENTRY_OF(f, t, T, CT) CRUX_VM_GPU_ENTRY(v31, f##_##t)
// The two-output kind v12.
#include "gpu/entry_v12.hpp"
