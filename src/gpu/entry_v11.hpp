// The GPU variant entry of the one-input, one-output kind: checks the
// record's kind and hands the call to one of three launchers.
//   fast (USM linear):  USM record without slices, handler disabled, no
//                       global status report; unrolled by the tuning level
//   USM strided:        every other USM record
//   buffer strided:     every buffer record, sliced or not
// A function's variant entries are stamped out from its descriptor with
// CRUX_VM_GPU_V11_ENTRY; the functor tag supplies the element types.
#pragma once

#include <stdexcept>

#include <sycl/sycl.hpp>

#include "core/words.hpp"
#include "gpu/functor.hpp"
#include "gpu/strided_v11.hpp"
#include "gpu/usm_linear_v11.hpp"
#include "records/input.hpp"

namespace veld::crux::vm::detail::gpu::zanth {

[[noreturn]] inline void throw_wrong_record() {
    throw std::runtime_error("vm::detail::gpu::zanth::v11 function was called with incorrect argument types");
}

template <typename Tin, typename Tout, typename F>
sycl::event v11(const input::vxx& in, TuningInfo tuning, const F& tag) {
    const auto* record = dynamic_cast<const input::typed_vxx<Tin, Tout>*>(&in);
    if (record == nullptr) throw_wrong_record();
    const auto* usm_linear = dynamic_cast<const input::usm::linear::v11<Tin, Tout>*>(record);
    if (usm_linear != nullptr && !record->eh.enabled && !asks_global_status_report(record->mode))
        return usm::linear::v11<false, Tin, Tout, F>(*usm_linear, tuning, tag);
    if (dynamic_cast<const input::buffer::strided::v11<Tin, Tout>*>(record) != nullptr ||
        dynamic_cast<const input::buffer::linear::v11<Tin, Tout>*>(record) != nullptr)
        return buffer::strided::v11<true, Tin, Tout, F>(*record, tuning, tag);
    if (dynamic_cast<const input::usm::strided::v11<Tin, Tout>*>(record) != nullptr || usm_linear != nullptr)
        return usm::strided::v11<true, Tin, Tout, F>(*record, tuning, tag);
    throw_wrong_record();
}

} // namespace veld::crux::vm::detail::gpu::zanth

// The exported variant entry gpu::zanth::<name> over the tag functor::<name>.
#define CRUX_VM_GPU_V11_ENTRY(name)                                                                 \
    namespace veld::crux::vm::detail::gpu::zanth {                                                  \
    sycl::event name(const input::vxx& record, TuningInfo tuning) {                                 \
        return v11<functor::name::in_type, functor::name::out_type>(record, tuning, functor::name{}); \
    }                                                                                               \
    }

// Descriptor-list adapters: X(f, t, acc, feature, feature_bits).
#define CRUX_VM_GPU_V11_ENTRY_OF(f, t, acc, feature, feature_bits) CRUX_VM_GPU_V11_ENTRY(f##_##t##_##acc##_##feature)
#define CRUX_VM_GPU_FUNCTOR_TAG_OF(f, t, acc, feature, feature_bits) \
    CRUX_VM_GPU_FUNCTOR_TAG(f##_##t##_##acc##_##feature)
#define CRUX_VM_GPU_FUNCTOR_TAG_INLINE_OF(f, t, acc, feature, feature_bits) \
    CRUX_VM_GPU_FUNCTOR_TAG_INLINE(f##_##t##_##acc##_##feature)
