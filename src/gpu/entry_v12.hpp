// The GPU layer of the two-output kind v12 (one input a, outputs y and z):
// the work items, the three launchers (launch2 in the namespaces of the
// one-output launchers) and the variant entry, with the same rules as the
// one-output layer (gpu/launchers.hpp, gpu/entry.hpp):
//   fast (USM linear):  USM record without slices, handler disabled, no
//                       global status report; unrolled by the tuning level
//   USM strided:        every other USM record
//   buffer strided:     every buffer record, sliced or not
// A fixed-up element's first output takes the handler's fix-up (with the
// argument's sign when asked), its second output the handler's fixup2,
// never with a copied sign.  The status array is laid out like the first
// output.
//
// Two outputs staged from one host array write back only the elements that
// their own slice selects, second output first: both outputs' results land,
// and where the two select the same element the first output's value stays.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <sycl/sycl.hpp>

#include <veld/crux/exception.hpp>
#include <veld/crux/vm/enums.hpp>

#include "core/global_state.hpp"
#include "core/words.hpp"
#include "gpu/functor.hpp"
#include "gpu/host_chunk.hpp"
#include "gpu/launchers.hpp"
#include "gpu/scalar_error_handler.hpp"
#include "gpu/status_word.hpp"
#include "gpu/usm_wrapper_to_gpu.hpp"
#include "records/input.hpp"
#include "records/kinds.hpp"

namespace veld::crux::vm::detail {

namespace gpu::zanth {

// Plain work item: element i of the input and of both outputs.
template <typename F, typename Tin, typename Tout>
inline void plain_item2(const Tin* a, Tout* y, Tout* z, std::uint64_t i) {
    (void)F::apply(a + i, y + i, z + i);
}

// Strided work item with status handling.  The argument is read before the
// call (an in-place call overwrites it): the fix-up's sign is the sign of
// the argument as the functor received it.
template <typename F, typename Tin, typename Tout>
inline void strided_item2(const Tin* a, const strider<1, 2>& s, Tout* y, Tout* z, vm::enums::status* status,
                          const scalar_error_handler<Tout>& h, vm::enums::status* status_word, std::uint64_t i) {
    const std::uint64_t q =
        (i / static_cast<std::uint64_t>(s.divisor[0])) % static_cast<std::uint64_t>(s.in_size[0]);
    const std::int64_t ai = static_cast<std::int64_t>(q) * s.in_stride[0] + s.in_start[0];
    const std::int64_t jy = static_cast<std::int64_t>(i) * s.out_stride[0] + s.out_start[0];
    const std::int64_t jz = static_cast<std::int64_t>(i) * s.out_stride[1] + s.out_start[1];
    const Tin arg = a[ai];
    const int st = F::apply(a + ai, y + jy, z + jz);
    if (st == 0) return;
    if (status_word != nullptr) atomic_or_status(status_word, st);
    if (h.status_length == 1) {
        atomic_or_status(status, st);
    } else if (h.status_length > 1 && jy >= 0 && jy < h.status_length) {
        status[jy] = static_cast<vm::enums::status>(st);
    }
    if ((static_cast<std::uint32_t>(st) & h.status_to_fix) != 0) {
        y[jy] = fixup_value(h, arg);
        z[jz] = h.fixup2;
    }
}

// The host runtime's chunk loop of the two-output linear kernels: work items
// [lo, hi) as two-pass blocks over the tag's body (statuses dropped, as the
// kernels drop them).  A block whose outputs overlap its input (in place) is
// computed into local blocks first.
template <has_body F, typename Tin, typename Tout>
__attribute__((always_inline)) inline void host_chunk2(const Tin* in, Tout* y, Tout* z, std::size_t lo,
                                                       std::size_t hi) {
    namespace scalar = ::veld::crux::vm::detail::gpu::zanth::scalar::impl;
    constexpr std::size_t kBlock = static_cast<std::size_t>(scalar::kTwoPassBlock);
    auto apart = [](const void* p, std::size_t pn, const void* q, std::size_t qn) {
        const auto p0 = reinterpret_cast<std::uintptr_t>(p), q0 = reinterpret_cast<std::uintptr_t>(q);
        return p0 + pn <= q0 || q0 + qn <= p0;
    };
    for (std::size_t k = lo; k < hi; k += kBlock) {
        const std::size_t len = hi - k < kBlock ? hi - k : kBlock;
        const Tin* a = in + k;
        Tout* ys = y + k;
        Tout* zs = z + k;
        const std::size_t ab = len * sizeof(Tin), ob = len * sizeof(Tout);
        if (apart(ys, ob, a, ab) && apart(zs, ob, a, ab) && apart(ys, ob, zs, ob)) {
            (void)scalar::two_pass2<F::body>(a, ys, zs, static_cast<std::int64_t>(len));
        } else {
            Tout yb[kBlock], zb[kBlock];
            (void)scalar::two_pass2<F::body>(a, yb, zb, static_cast<std::int64_t>(len));
            std::memcpy(static_cast<void*>(ys), yb, ob);
            std::memcpy(static_cast<void*>(zs), zb, ob);
        }
    }
}

} // namespace gpu::zanth

namespace unroll::usm::linear {

// Fast-path kernel of U consecutive elements per work item (U = 4 or 2):
// all loads into private copies, U functor calls on them, then the U first
// results and the U second results.
template <typename Tin, typename Tout, int U, typename F>
struct kernel2 {
    const Tin* a;
    Tout* y;
    Tout* z;

    kernel2(const Tin* a_, Tout* y_, Tout* z_) : a(a_), y(y_), z(z_) {}

    // On the host runtime: work items [b, e) as two-pass blocks.
    __attribute__((always_inline)) void crux_host_chunk(std::size_t b, std::size_t e) const
        requires(gpu::zanth::has_body<F>)
    {
        gpu::zanth::host_chunk2<F>(a, y, z, b * U, e * U);
    }

    void operator()(sycl::id<1> id) const {
        const std::size_t base = id[0] * U;
        Tin x[U];
        Tout s[U], c[U];
        for (int u = 0; u < U; ++u) x[u] = a[base + u];
        for (int u = 0; u < U; ++u) (void)F::apply(&x[u], &s[u], &c[u]);
        for (int u = 0; u < U; ++u) y[base + u] = s[u];
        for (int u = 0; u < U; ++u) z[base + u] = c[u];
    }
};

template <typename Tin, typename Tout, int U, typename F>
using v12 = kernel2<Tin, Tout, U, F>;

// Fast-path kernel of one element per work item.
template <typename Tin, typename Tout, typename F>
struct plain_kernel2 {
    const Tin* a;
    Tout* y;
    Tout* z;

    plain_kernel2(const Tin* a_, Tout* y_, Tout* z_) : a(a_), y(y_), z(z_) {}

    void operator()(sycl::id<1> i) const { gpu::zanth::plain_item2<F>(a, y, z, i[0]); }

    __attribute__((always_inline)) void crux_host_chunk(std::size_t b, std::size_t e) const
        requires(gpu::zanth::has_body<F>)
    {
        gpu::zanth::host_chunk2<F>(a, y, z, b, e);
    }
};

} // namespace unroll::usm::linear

namespace gpu::zanth {

namespace launch_rules {

template <typename Tin, typename Tout>
void check_pointer_lists2(const input::typed_vxx<Tin, Tout>& record) {
    if (record.in_ptrs.empty()) record.report_logic_error("usm: index of input is too large");
    if (record.out_ptrs.empty()) record.report_logic_error("usm: index of output y is too large");
    if (record.out_ptrs.size() < 2) record.report_logic_error("usm: index of output z is too large");
}

template <typename Tin, typename Tout>
void reject_null_data2(const input::typed_vxx<Tin, Tout>& record) {
    if (record.in_ptrs[0] == nullptr || record.out_ptrs[0] == nullptr || record.out_ptrs[1] == nullptr)
        throw veld::crux::invalid_argument("vm", record.name, "null pointer in arguments");
}

} // namespace launch_rules

// The device-accessible forms of a two-output USM call's arrays (input,
// outputs, status array), staged when they are not device or shared USM,
// after the call's dependency events.  Released status array, z, y, a.
template <typename Tin, typename Tout>
struct staged_arrays2 {
    UsmWrapperToGpu<Tin> in_wrapper;
    UsmWrapperToGpu<Tout> y_wrapper;
    UsmWrapperToGpu<Tout> z_wrapper;
    UsmWrapperToGpu<vm::enums::status> status_wrapper;
    const Tin* a = nullptr;
    Tout* y = nullptr;
    Tout* z = nullptr;
    vm::enums::status* status = nullptr;

    staged_arrays2(const input::typed_vxx<Tin, Tout>& record, std::uint64_t in_count,
                   const std::array<std::uint64_t, 2>& out_count, vm::enums::status* user_status,
                   std::uint64_t status_count) {
        sycl::queue* q = record.queue;
        const bool copies = UsmWrapperToGpu<Tin>::needs_staging(q, in_count, record.in_ptrs[0]) ||
                            UsmWrapperToGpu<Tout>::needs_staging(q, out_count[0], record.out_ptrs[0]) ||
                            UsmWrapperToGpu<Tout>::needs_staging(q, out_count[1], record.out_ptrs[1]) ||
                            UsmWrapperToGpu<vm::enums::status>::needs_staging(q, status_count, user_status);
        if (copies) sycl::event::wait_and_throw(record.deps);
        a = in_wrapper.assign(q, in_count, record.in_ptrs[0]);
        y = y_wrapper.assign(q, out_count[0], record.out_ptrs[0]);
        z = z_wrapper.assign(q, out_count[1], record.out_ptrs[1]);
        status = status_wrapper.assign(q, status_count, user_status);
    }

    // Two staged outputs over overlapping caller memory write back only the
    // elements of their own slices (start, stride, count).
    void select_positions(const strider<1, 2>& s, std::uint64_t neval) {
        if (y_wrapper.staged_ptr == nullptr || z_wrapper.staged_ptr == nullptr) return;
        const auto* ylo = reinterpret_cast<const char*>(y_wrapper.user_ptr);
        const auto* zlo = reinterpret_cast<const char*>(z_wrapper.user_ptr);
        const char* yhi = ylo + y_wrapper.count * sizeof(Tout);
        const char* zhi = zlo + z_wrapper.count * sizeof(Tout);
        if (yhi <= zlo || zhi <= ylo) return;
        y_wrapper.write_back_only(s.out_start[0], s.out_stride[0], static_cast<std::int64_t>(neval));
        z_wrapper.write_back_only(s.out_start[1], s.out_stride[1], static_cast<std::int64_t>(neval));
    }

    void launched(const sycl::event& e) {
        in_wrapper.set_launch_event(e);
        y_wrapper.set_launch_event(e);
        z_wrapper.set_launch_event(e);
        status_wrapper.set_launch_event(e);
    }

    // Writes back the status array, z and y (in that order: y lands last).
    void finish() {
        status_wrapper.finish();
        z_wrapper.finish();
        y_wrapper.finish();
    }
};

namespace usm::linear {

template <typename Kind, bool EH, typename Tin, typename Tout, typename F>
sycl::event launch2(const input::typed_vxx<Tin, Tout>& record, TuningInfo tuning, const F& tag) {
    sycl::queue* q = record.queue;
    const std::uint64_t n = static_cast<std::uint64_t>(record.get_neval());
    launch_rules::check_pointer_lists2(record);
    if (n == 0) return launch_rules::nothing_to_compute(record);
    launch_rules::reject_null_data2(record);

    staged_arrays2<Tin, Tout> staged(record, n, {n, n}, nullptr, 0);
    if (record.out_ptrs[0] == record.out_ptrs[1]) {
        strider<1, 2> s;
        s.out_stride[0] = s.out_stride[1] = 1;
        staged.select_positions(s, n);
    }
    const Tin* a = staged.a;
    Tout* y = staged.y;
    Tout* z = staged.z;

    sycl::event e = q->submit([&](sycl::handler& cgh) {
        if (!record.deps.empty()) cgh.depends_on(record.deps);
        const int u = fast_unroll<Tin, Tout>(tuning.unroll_level, n);
        if constexpr (!std::is_same_v<Tin, double> && !std::is_same_v<Tout, double>) {
            if (u == 4) {
                cgh.parallel_for(sycl::range<1>(n / 4), unroll::usm::linear::kernel2<Tin, Tout, 4, F>(a, y, z));
                return;
            }
        }
        if (u == 2) {
            cgh.parallel_for(sycl::range<1>(n / 2), unroll::usm::linear::kernel2<Tin, Tout, 2, F>(a, y, z));
            return;
        }
        (void)tag;
        cgh.parallel_for(sycl::range<1>(n), unroll::usm::linear::plain_kernel2<Tin, Tout, F>(a, y, z));
    });
    staged.launched(e);
    staged.finish();
    return e;
}

} // namespace usm::linear

namespace usm::strided {

template <typename Kind, bool EH, typename Tin, typename Tout, typename F>
sycl::event launch2(const input::typed_vxx<Tin, Tout>& record, TuningInfo, const F& tag) {
    sycl::queue* q = record.queue;
    const vm::enums::mode mode = record.mode;
    const strider<1, 2> s = record.template get_strider<1, 2>();
    const error_handler_x<Tout>& eh = record.eh;
    const std::uint64_t neval = s.neval > 0 ? static_cast<std::uint64_t>(s.neval) : 0;

    // Statuses reach the caller through a USM status array only.
    vm::enums::status* user_status = eh.status_array;
    const std::int64_t status_count =
        launch_rules::status_positions(record.name, eh.enabled, eh.status_in_usm || eh.status_array != nullptr,
                                       eh.status_length, eh.status_length, s.out_extent[0]);
    if (status_count == 0 || user_status == nullptr) user_status = nullptr;
    const scalar_error_handler<Tout> h =
        make_scalar_error_handler<Tout>(eh, user_status != nullptr ? status_count : 0);

    launch_rules::check_pointer_lists2(record);
    if (neval == 0) return launch_rules::nothing_to_compute(record);
    launch_rules::reject_null_data2(record);

    const std::uint64_t status_stage = user_status != nullptr ? static_cast<std::uint64_t>(status_count) : 0;
    device_status_word word;
    if (asks_global_status_report(mode)) word.create(q);
    staged_arrays2<Tin, Tout> staged(
        record, static_cast<std::uint64_t>(s.in_extent[0]),
        {static_cast<std::uint64_t>(s.out_extent[0]), static_cast<std::uint64_t>(s.out_extent[1])}, user_status,
        status_stage);
    staged.select_positions(s, neval);
    const Tin* a = staged.a;
    Tout* y = staged.y;
    Tout* z = staged.z;
    vm::enums::status* status = staged.status;
    vm::enums::status* dword = word.get();

    sycl::event e = q->submit([&](sycl::handler& cgh) {
        if (!record.deps.empty()) cgh.depends_on(record.deps);
        cgh.parallel_for(sycl::range<1>(neval), [a, s, y, z, tag, status, h, dword](sycl::id<1> id) {
            (void)tag;
            strided_item2<F>(a, s, y, z, status, h, dword, id[0]);
        });
    });
    staged.launched(e);
    if (dword != nullptr) word.merge(e);
    staged.finish();
    return e;
}

} // namespace usm::strided

namespace buffer::strided {

template <typename Kind, bool EH, typename Tin, typename Tout, typename F>
sycl::event launch2(const input::typed_vxx<Tin, Tout>& record, TuningInfo, const F& tag) {
    sycl::queue* q = record.queue;
    error_handler_x<Tout> eh = record.eh; // shares the caller's status buffer
    const vm::enums::mode mode = record.mode;
    const strider<1, 2> s = record.template get_strider<1, 2>();
    const std::uint64_t neval = s.neval > 0 ? static_cast<std::uint64_t>(s.neval) : 0;

    // Statuses reach the caller through the status buffer only.
    const std::int64_t status_count = launch_rules::status_positions(
        record.name, eh.enabled, !eh.status_in_usm, eh.status_length,
        static_cast<std::int64_t>(eh.status_buffer.size()), s.out_extent[0]);
    const scalar_error_handler<Tout> h = make_scalar_error_handler<Tout>(eh, status_count);

    if (record.in_bufs.empty()) record.report_logic_error("buffer: index of input is too large");
    if (record.out_bufs.size() < 2) record.report_logic_error("buffer: index of output is too large");
    if (neval == 0) return get_null_event();

    device_status_word word;
    if (asks_global_status_report(mode)) word.create(q);
    vm::enums::status* dword = word.get();

    sycl::event e = q->submit([&](sycl::handler& cgh) {
        sycl::accessor<Tin, 1, sycl::access_mode::read, sycl::target::device> a_acc(*record.in_bufs[0], cgh);
        sycl::accessor<Tout, 1, sycl::access_mode::read_write, sycl::target::device> y_acc(*record.out_bufs[0], cgh);
        sycl::accessor<Tout, 1, sycl::access_mode::read_write, sycl::target::device> z_acc(*record.out_bufs[1], cgh);
        // Only a handler that records into its status buffer gets an
        // accessor of it (see the one-output launcher).
        sycl::accessor<vm::enums::status, 1, sycl::access_mode::write, sycl::target::device> st_acc;
        if (status_count > 0) st_acc = decltype(st_acc)(eh.status_buffer, cgh);
        cgh.parallel_for(sycl::range<1>(neval), [a_acc, y_acc, z_acc, st_acc, s, tag, h, dword](sycl::id<1> id) {
            (void)tag;
            vm::enums::status* status = h.status_length > 0 ? &st_acc[0] : nullptr;
            strided_item2<F>(&a_acc[0], s, &y_acc[0], &z_acc[0], status, h, dword, id[0]);
        });
    });
    if (dword != nullptr) word.merge(e);
    return e;
}

} // namespace buffer::strided

// The variant entry of the two-output kind.
template <typename Tin, typename Tout, typename F>
sycl::event entry2(const input::vxx& in, TuningInfo tuning, const F& tag) {
    using Kind = kinds::v12;
    const auto* record = dynamic_cast<const input::typed_vxx<Tin, Tout>*>(&in);
    if (record == nullptr) throw_wrong_record<Kind>();
    const bool usm_linear = dynamic_cast<const input::usm::linear::v12<Tin, Tout>*>(record) != nullptr;
    if (usm_linear && !record->eh.enabled && !asks_global_status_report(record->mode))
        return usm::linear::launch2<Kind, false, Tin, Tout, F>(*record, tuning, tag);
    if (dynamic_cast<const input::buffer::strided::v12<Tin, Tout>*>(record) != nullptr ||
        dynamic_cast<const input::buffer::linear::v12<Tin, Tout>*>(record) != nullptr)
        return buffer::strided::launch2<Kind, true, Tin, Tout, F>(*record, tuning, tag);
    if (dynamic_cast<const input::usm::strided::v12<Tin, Tout>*>(record) != nullptr || usm_linear)
        return usm::strided::launch2<Kind, true, Tin, Tout, F>(*record, tuning, tag);
    throw_wrong_record<Kind>();
}

// The names of the kind's entry and launchers.
template <typename Tin, typename Tout, typename F>
sycl::event v12(const input::vxx& in, TuningInfo tuning, const F& tag) {
    return entry2<Tin, Tout, F>(in, tuning, tag);
}
namespace usm::linear {
template <bool EH, typename Tin, typename Tout, typename F>
sycl::event v12(const input::typed_vxx<Tin, Tout>& in, TuningInfo tuning, const F& tag) {
    return launch2<kinds::v12, EH, Tin, Tout, F>(in, tuning, tag);
}
} // namespace usm::linear
namespace usm::strided {
template <bool EH, typename Tin, typename Tout, typename F>
sycl::event v12(const input::typed_vxx<Tin, Tout>& in, TuningInfo tuning, const F& tag) {
    return launch2<kinds::v12, EH, Tin, Tout, F>(in, tuning, tag);
}
} // namespace usm::strided
namespace buffer::strided {
template <bool EH, typename Tin, typename Tout, typename F>
sycl::event v12(const input::typed_vxx<Tin, Tout>& in, TuningInfo tuning, const F& tag) {
    return launch2<kinds::v12, EH, Tin, Tout, F>(in, tuning, tag);
}
} // namespace buffer::strided

} // namespace gpu::zanth
} // namespace veld::crux::vm::detail

// The exported variant entry gpu::zanth::<name> of the two-output kind.
#define CRUX_VM_GPU_ENTRY2(name)                                                                          \
    namespace veld::crux::vm::detail::gpu::zanth {                                                       \
    sycl::event name(const input::vxx& record, TuningInfo tuning) {                                      \
        return entry2<functor::name::in_type, functor::name::in_type>(record, tuning, functor::name{});  \
    }                                                                                                    \
    }

#define CRUX_VM_GPU_V12_ENTRY_OF(f, t, acc, feature, feature_bits) CRUX_VM_GPU_ENTRY2(f##_##t##_##acc##_##feature)
