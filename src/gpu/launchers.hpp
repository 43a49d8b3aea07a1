// The three GPU launchers, written once for every argument kind with one
// output (records/kinds.hpp; Kind::inputs input vectors):
//   usm::linear::launch      fast path: USM without slices, handler disabled,
//                            no global status report; unrolled by the tuning
//                            level; statuses dropped
//   usm::strided::launch     every other USM record: strider, statuses,
//                            fix-ups, the global status report
//   buffer::strided::launch  every buffer record, sliced or not
// Each stages what it must (after the call's dependency events), submits one
// command group whose kernel calls the functor tag F per element, and
// releases its staged copies after the kernel.  The kernel of each launcher is
// the work-item lambda of its command group (or the fast path's classes), so every
// kind, element type and functor tag has kernels of its own.
//
// Shared rules of the three:
//   - nothing to compute (count or number of work items 0): nothing is staged
//     and nothing is submitted; the call still returns only after its
//     dependency events have completed;
//   - a null data pointer with elements to compute is rejected;
//   - a status destination is used only when it is the call's memory kind
//     (a USM array for USM data, a status buffer for buffers): an enabled
//     handler with a non-empty destination of the other kind is rejected, as
//     is a per-element destination shorter than the output positions the
//     call writes;
//   - the device status word of the global status report is read back and
//     released on every path, also when the launch fails.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include <sycl/sycl.hpp>

#include <veld/crux/exception.hpp>
#include <veld/crux/vm/enums.hpp>

#include "core/global_state.hpp"
#include "core/mode_word.hpp"
#include "core/words.hpp"
#include "gpu/kernels.hpp"
#include "gpu/scalar_error_handler.hpp"
#include "gpu/status_word.hpp"
#include "gpu/usm_wrapper_to_gpu.hpp"
#include "records/input.hpp"
#include "records/kinds.hpp"

namespace veld::crux::vm::detail::gpu::zanth {

inline bool asks_global_status_report(vm::enums::mode m) {
    return mode_word(m).global_status_report();
}

namespace launch_rules {

// The event of a call that computes nothing: complete once the call's
// dependency events are.
inline sycl::event nothing_to_compute(const input::vxx& record) {
    if (!record.deps.empty()) sycl::event::wait_and_throw(record.deps);
    return get_null_event();
}

template <int N, typename Tin, typename Tout>
void check_pointer_lists(const input::typed_vxx<Tin, Tout>& record) {
    if (record.in_ptrs.size() < static_cast<std::size_t>(N)) record.report_logic_error("usm: index of input is too large");
    if (record.out_ptrs.empty()) record.report_logic_error("usm: index of output is too large");
}

template <int N, typename Tin, typename Tout>
void check_buffer_lists(const input::typed_vxx<Tin, Tout>& record) {
    if (record.in_bufs.size() < static_cast<std::size_t>(N))
        record.report_logic_error("buffer: index of input is too large");
    if (record.out_bufs.empty()) record.report_logic_error("buffer: index of output is too large");
}

template <int N, typename Tin, typename Tout>
void reject_null_data(const input::typed_vxx<Tin, Tout>& record) {
    for (int k = 0; k < N; ++k)
        if (record.in_ptrs[k] == nullptr)
            throw veld::crux::invalid_argument("vm", record.name, "null pointer in arguments");
    if (record.out_ptrs[0] == nullptr)
        throw veld::crux::invalid_argument("vm", record.name, "null pointer in arguments");
}

// The number of status elements the kernel may touch: 0 (none), 1 (one
// word), or the length of a per-element destination, which must reach every
// output position [0, out_extent) of the call.
inline std::int64_t status_positions(const std::string& name, bool enabled, bool right_kind, std::int64_t length,
                                     std::int64_t available, std::int64_t out_extent) {
    if (!enabled || length <= 0) return 0;
    if (!right_kind)
        throw veld::crux::invalid_argument("vm", name, "status destination is not of the memory kind of the arguments");
    if (length > 1 && (available < out_extent || length < out_extent))
        throw veld::crux::invalid_argument("vm", name, "insufficient length of arguments");
    return length == 1 ? 1 : std::min(length, available);
}

} // namespace launch_rules

// The device-accessible forms of a USM call's arrays: the inputs, the output
// and the status array, staged when they are not device or shared USM.
// Staging waits for the call's dependency events first, so that no copy
// reads or writes the caller's memory before the commands the call depends
// on have completed.  Members are released in reverse order: status array,
// output (both written back), then the inputs from the last to the first.
template <int N, typename Tin, typename Tout>
struct staged_arrays {
    std::array<UsmWrapperToGpu<Tin>, N> in_wrappers;
    UsmWrapperToGpu<Tout> out_wrapper;
    UsmWrapperToGpu<vm::enums::status> status_wrapper;
    input_ptrs<N, Tin> in{};
    Tout* out = nullptr;
    vm::enums::status* status = nullptr;

    staged_arrays(const input::typed_vxx<Tin, Tout>& record, const std::array<std::uint64_t, N>& in_count,
                  std::uint64_t out_count, vm::enums::status* user_status, std::uint64_t status_count) {
        sycl::queue* q = record.queue;
        bool copies = UsmWrapperToGpu<Tout>::needs_staging(q, out_count, record.out_ptrs[0]) ||
                      UsmWrapperToGpu<vm::enums::status>::needs_staging(q, status_count, user_status);
        for (int k = 0; k < N; ++k)
            copies = copies || UsmWrapperToGpu<Tin>::needs_staging(q, in_count[k], record.in_ptrs[k]);
        if (copies) sycl::event::wait_and_throw(record.deps);
        for (int k = 0; k < N; ++k) in[k] = in_wrappers[k].assign(q, in_count[k], record.in_ptrs[k]);
        out = out_wrapper.assign(q, out_count, record.out_ptrs[0]);
        status = status_wrapper.assign(q, status_count, user_status);
    }

    // The kernel that uses the copies; their release waits for it.
    void launched(const sycl::event& e) {
        for (auto& w : in_wrappers) w.set_launch_event(e);
        out_wrapper.set_launch_event(e);
        status_wrapper.set_launch_event(e);
    }

    // After the launch: writes the status array and the output back and
    // frees them; a failed write-back throws (the inputs are released by the
    // destructor either way).
    void finish() {
        status_wrapper.finish();
        out_wrapper.finish();
    }
};

namespace usm::linear {

template <typename Kind, bool EH, typename Tin, typename Tout, typename F>
sycl::event launch(const input::typed_vxx<Tin, Tout>& record, TuningInfo tuning, const F& tag) {
    constexpr int N = Kind::inputs;
    sycl::queue* q = record.queue;
    const std::uint64_t n = static_cast<std::uint64_t>(record.get_neval());
    launch_rules::check_pointer_lists<N>(record);
    if (n == 0) return launch_rules::nothing_to_compute(record);
    launch_rules::reject_null_data<N>(record);

    std::array<std::uint64_t, N> in_count;
    in_count.fill(n);
    staged_arrays<N, Tin, Tout> staged(record, in_count, n, nullptr, 0);
    const input_ptrs<N, Tin> in = staged.in;
    Tout* out = staged.out;

    sycl::event e = q->submit([&](sycl::handler& cgh) {
        if (!record.deps.empty()) cgh.depends_on(record.deps);
        const int u = fast_unroll<Tin, Tout>(tuning.unroll_level, n);
        if constexpr (!is_complex_v<Tin> && !is_complex_v<Tout>) {
            if constexpr (!std::is_same_v<Tin, double> && !std::is_same_v<Tout, double>) {
                if (u == 4) {
                    cgh.parallel_for(sycl::range<1>(n / 4), unroll::usm::linear::kernel<Kind, Tin, Tout, 4, F>(in, out));
                    return;
                }
            }
            if (u == 2) {
                cgh.parallel_for(sycl::range<1>(n / 2), unroll::usm::linear::kernel<Kind, Tin, Tout, 2, F>(in, out));
                return;
            }
        }
        (void)tag;
        cgh.parallel_for(sycl::range<1>(n), unroll::usm::linear::plain_kernel<Kind, Tin, Tout, F>(in, out));
    });
    staged.launched(e);
    staged.finish();
    return e;
}

} // namespace usm::linear

namespace usm::strided {

template <typename Kind, bool EH, typename Tin, typename Tout, typename F>
sycl::event launch(const input::typed_vxx<Tin, Tout>& record, TuningInfo, const F& tag) {
    constexpr int N = Kind::inputs;
    sycl::queue* q = record.queue;
    const vm::enums::mode mode = record.mode;
    const strider<N, 1> s = record.template get_strider<N, 1>();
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

    launch_rules::check_pointer_lists<N>(record);
    if (neval == 0) return launch_rules::nothing_to_compute(record);
    launch_rules::reject_null_data<N>(record);

    std::array<std::uint64_t, N> in_count;
    for (int k = 0; k < N; ++k) in_count[k] = static_cast<std::uint64_t>(s.in_extent[k]);
    const std::uint64_t out_count = static_cast<std::uint64_t>(s.out_extent[0]);
    const std::uint64_t status_stage = user_status != nullptr ? static_cast<std::uint64_t>(status_count) : 0;

    device_status_word word;
    if (asks_global_status_report(mode)) word.create(q);
    staged_arrays<N, Tin, Tout> staged(record, in_count, out_count, user_status, status_stage);
    const input_ptrs<N, Tin> in = staged.in;
    Tout* out = staged.out;
    vm::enums::status* status = staged.status;
    vm::enums::status* dword = word.get();

    sycl::event e = q->submit([&](sycl::handler& cgh) {
        if (!record.deps.empty()) cgh.depends_on(record.deps);
        cgh.parallel_for(sycl::range<1>(neval), [in, s, out, tag, status, h, dword](sycl::id<1> id) {
            (void)tag;
            strided_item<F, N>(in, s, out, status, h, dword, id[0]);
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
sycl::event launch(const input::typed_vxx<Tin, Tout>& record, TuningInfo, const F& tag) {
    constexpr int N = Kind::inputs;
    using in_accessor = sycl::accessor<Tin, 1, sycl::access_mode::read, sycl::target::device>;
    sycl::queue* q = record.queue;
    error_handler_x<Tout> eh = record.eh; // shares the caller's status buffer
    const vm::enums::mode mode = record.mode;
    const strider<N, 1> s = record.template get_strider<N, 1>();
    const std::uint64_t neval = s.neval > 0 ? static_cast<std::uint64_t>(s.neval) : 0;

    // Statuses reach the caller through the status buffer only.
    const std::int64_t status_count = launch_rules::status_positions(
        record.name, eh.enabled, !eh.status_in_usm, eh.status_length,
        static_cast<std::int64_t>(eh.status_buffer.size()), s.out_extent[0]);
    const scalar_error_handler<Tout> h = make_scalar_error_handler<Tout>(eh, status_count);

    launch_rules::check_buffer_lists<N>(record);
    if (neval == 0) return get_null_event();

    device_status_word word;
    if (asks_global_status_report(mode)) word.create(q);
    vm::enums::status* dword = word.get();

    sycl::event e = q->submit([&](sycl::handler& cgh) {
        std::array<in_accessor, N> in_acc;
        for (int k = 0; k < N; ++k) in_acc[k] = in_accessor(*record.in_bufs[k], cgh);
        sycl::accessor<Tout, 1, sycl::access_mode::write, sycl::target::device> out_acc(*record.out_bufs[0], cgh);
        // Only a handler that records into its status buffer gets an
        // accessor of it: the disabled handler's placeholder buffer would
        // otherwise tie the call to the kernel's completion.  Without one the
        // handler's status length is 0 and the kernel never touches it.
        sycl::accessor<vm::enums::status, 1, sycl::access_mode::write, sycl::target::device> st_acc;
        if (status_count > 0) st_acc = decltype(st_acc)(eh.status_buffer, cgh);
        cgh.parallel_for(sycl::range<1>(neval), [in_acc, out_acc, st_acc, s, tag, h, dword](sycl::id<1> id) {
            (void)tag;
            input_ptrs<Kind::inputs, Tin> in;
            for (int k = 0; k < Kind::inputs; ++k) in[k] = &in_acc[k][0];
            vm::enums::status* status = h.status_length > 0 ? &st_acc[0] : nullptr;
            strided_item<F, Kind::inputs>(in, s, &out_acc[0], status, h, dword, id[0]);
        });
    });
    if (dword != nullptr) word.merge(e);
    return e;
}

} // namespace buffer::strided
} // namespace veld::crux::vm::detail::gpu::zanth
