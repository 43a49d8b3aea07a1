// The two launchers of the one-input, one-output kind that record statuses:
// USM strided (slices, or an enabled handler, or the global status report)
// and buffer strided (every buffer call).  One work item per element; the
// strider maps work item i to its input and output elements.
#pragma once

#include <cstdint>
#include <stdexcept>

#include <sycl/sycl.hpp>

#include <veld/crux/vm/enums.hpp>

#include "core/mode_word.hpp"
#include "core/words.hpp"
#include "gpu/scalar_error_handler.hpp"
#include "gpu/status_word.hpp"
#include "gpu/usm_wrapper_to_gpu.hpp"
#include "records/input.hpp"

namespace veld::crux::vm::detail::gpu::zanth {

inline bool asks_global_status_report(vm::enums::mode m) {
    return mode_word(m).global_status_report();
}

// Input and output element indices of work item i.
inline std::int64_t strided_in_index(const strider<1, 1>& s, std::uint64_t i) {
    const std::uint64_t k = (i / static_cast<std::uint64_t>(s.divisor[0])) % static_cast<std::uint64_t>(s.in_size[0]);
    return static_cast<std::int64_t>(k) * s.in_stride[0] + s.in_start[0];
}
inline std::int64_t strided_out_index(const strider<1, 1>& s, std::uint64_t i) {
    return static_cast<std::int64_t>(i) * s.out_stride[0] + s.out_start[0];
}

namespace usm::strided {

template <bool EH, typename Tin, typename Tout, typename F>
sycl::event v11(const input::typed_vxx<Tin, Tout>& record, TuningInfo, const F& tag) {
    sycl::queue* q = record.queue;
    const vm::enums::mode mode = record.mode;
    const strider<1, 1> s = record.template get_strider<1, 1>();
    const error_handler_x<Tout>& eh = record.eh;

    // Statuses reach the caller only through a USM status array; a handler
    // without one (null, or statuses kept in a buffer) records nothing.
    vm::enums::status* user_status = eh.enabled && eh.status_length > 0 ? eh.status_array : nullptr;
    const std::int64_t status_count = user_status != nullptr ? eh.status_length : 0;
    const scalar_error_handler<Tout> h = make_scalar_error_handler<Tout>(eh, status_count);

    device_status_word word;
    if (asks_global_status_report(mode)) word.create(q);

    if (record.in_ptrs.empty()) record.report_logic_error("usm: index of input is too large");
    if (record.out_ptrs.empty()) record.report_logic_error("usm: index of output is too large");
    const Tin* a = record.in_ptrs[0];
    Tout* y = record.out_ptrs[0];
    const std::uint64_t in_count = s.in_extent[0] > 0 ? static_cast<std::uint64_t>(s.in_extent[0]) : 0;
    const std::uint64_t out_count = s.out_extent[0] > 0 ? static_cast<std::uint64_t>(s.out_extent[0]) : 0;
    const std::uint64_t neval = s.neval > 0 ? static_cast<std::uint64_t>(s.neval) : 0;
    // A call that computes nothing touches no array: nothing is staged.
    const std::uint64_t in_stage = neval != 0 ? in_count : 0;
    const std::uint64_t out_stage = neval != 0 ? out_count : 0;
    const std::uint64_t status_stage = neval != 0 ? static_cast<std::uint64_t>(status_count) : 0;

    if (UsmWrapperToGpu<Tin>::needs_staging(q, in_stage, a) || UsmWrapperToGpu<Tout>::needs_staging(q, out_stage, y) ||
        UsmWrapperToGpu<vm::enums::status>::needs_staging(q, status_stage, user_status))
        sycl::event::wait_and_throw(record.deps);

    UsmWrapperToGpu<Tin> in_wrapper;
    UsmWrapperToGpu<Tout> out_wrapper;
    UsmWrapperToGpu<vm::enums::status> status_wrapper;
    const Tin* in = in_wrapper.assign(q, in_stage, a);
    Tout* out = out_wrapper.assign(q, out_stage, y);
    vm::enums::status* status = status_wrapper.assign(q, status_stage, user_status);
    vm::enums::status* dword = word.get();

    sycl::event e = q->submit([&](sycl::handler& cgh) {
        if (!record.deps.empty()) cgh.depends_on(record.deps);
        cgh.parallel_for(sycl::range<1>(neval), [in, s, out, tag, status, h, dword](sycl::id<1> id) {
            (void)tag;
            const std::uint64_t i = id[0];
            const std::int64_t ii = strided_in_index(s, i);
            const std::int64_t oi = strided_out_index(s, i);
            const Tin arg = in[ii];
            const int st = F::apply(in + ii, out + oi);
            if (st == 0) return;
            record_status(st, oi, out[oi], arg, dword, status, h);
        });
    });
    in_wrapper.set_launch_event(e);
    out_wrapper.set_launch_event(e);
    status_wrapper.set_launch_event(e);

    if (dword != nullptr) word.merge(e);
    status_wrapper.release();
    out_wrapper.release();
    in_wrapper.release();
    return e;
}

} // namespace usm::strided

namespace buffer::strided {

template <bool EH, typename Tin, typename Tout, typename F>
sycl::event v11(const input::typed_vxx<Tin, Tout>& record, TuningInfo, const F& tag) {
    sycl::queue* q = record.queue;
    error_handler_x<Tout> eh = record.eh; // shares the caller's status buffer
    const vm::enums::mode mode = record.mode;
    const strider<1, 1> s = record.template get_strider<1, 1>();

    // Statuses reach the caller only through a status buffer, and only at
    // positions inside it.
    const std::int64_t status_count =
        eh.enabled && !eh.status_in_usm ? static_cast<std::int64_t>(eh.status_buffer.size()) : 0;
    const scalar_error_handler<Tout> h = make_scalar_error_handler<Tout>(eh, status_count);

    device_status_word word;
    if (asks_global_status_report(mode)) word.create(q);
    vm::enums::status* dword = word.get();
    const std::uint64_t neval = s.neval > 0 ? static_cast<std::uint64_t>(s.neval) : 0;

    sycl::event e = q->submit([&](sycl::handler& cgh) {
        if (record.in_bufs.empty()) record.report_logic_error("buffer: index of input is too large");
        sycl::accessor<Tin, 1, sycl::access_mode::read, sycl::target::device> in_acc(*record.in_bufs[0], cgh);
        if (record.out_bufs.empty()) record.report_logic_error("buffer: index of output is too large");
        sycl::accessor<Tout, 1, sycl::access_mode::write, sycl::target::device> out_acc(*record.out_bufs[0], cgh);
        auto launch = [&](auto status_of) {
            cgh.parallel_for(sycl::range<1>(neval), [in_acc, out_acc, status_of, s, tag, h, dword](sycl::id<1> id) {
                (void)tag;
                const std::uint64_t i = id[0];
                const std::int64_t ii = strided_in_index(s, i);
                const std::int64_t oi = strided_out_index(s, i);
                const Tin* in = &in_acc[static_cast<std::size_t>(ii)];
                Tout* out = &out_acc[static_cast<std::size_t>(oi)];
                const Tin arg = *in;
                const int st = F::apply(in, out);
                if (st == 0) return;
                record_status(st, oi, *out, arg, dword, status_of(), h);
            });
        };
        // Only a handler that records into its status buffer gets an
        // accessor of it: the disabled handler's placeholder buffer would
        // otherwise tie the call to the kernel's completion.
        if (status_count > 0) {
            sycl::accessor<vm::enums::status, 1, sycl::access_mode::write, sycl::target::device> st_acc(
                eh.status_buffer, cgh);
            launch([st_acc]() { return &st_acc[0]; });
        } else {
            launch([]() -> vm::enums::status* { return nullptr; });
        }
    });
    if (dword != nullptr) word.merge(e);
    return e;
}

} // namespace buffer::strided
} // namespace veld::crux::vm::detail::gpu::zanth
