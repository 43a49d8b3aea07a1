// Host driver of the two-output kind v12 (one input a, outputs y and z):
// runs a call record synchronously on the calling thread through the
// classic functions of the core library, as the one-output driver does:
// buffers through host accessors (one per distinct buffer object), device
// USM on a non-CPU device through host staging copies.  The reporting
// variant is the two-output handler, which also repairs the second result.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include <sycl/sycl.hpp>

#include "core/global_state.hpp"
#include "core/mode_word.hpp"
#include "cpu/usm_wrapper_to_cpu.hpp"
#include "records/classic_error_handler.hpp"
#include "records/classic_input.hpp"
#include "records/input.hpp"
#include "records/kinds.hpp"

namespace veld::crux::vm::detail::cpu::zanth {

namespace impl {

// The handler of a two-output call: the descriptor's reporting variant
// becomes the two-output reporting handler; the silent one stays.
template <typename EH>
struct two_output_handler {
    using type = EH;
};
template <typename T, typename U>
struct two_output_handler<classic::error_handler_typed_var1<T, U>> {
    using type = classic::error_handler_typed_var2<T, U>;
};

template <typename Tin, typename Tout, typename CTin, typename CTout, typename EH>
sycl::event run_v12(const input::vxx& record, kinds::v12::linear_fn<CTin, CTout> lin,
                    kinds::v12::increment_fn<CTin, CTout> inc, std::int64_t classic_mode) {
    using Handler = typename two_output_handler<EH>::type;
    using acc_in_t = sycl::host_accessor<Tin, 1, sycl::access_mode::read_write>;
    using acc_out_t = sycl::host_accessor<Tout, 1, sycl::access_mode::read_write>;

    const auto* buf_lin = dynamic_cast<const input::buffer::linear::v12<Tin, Tout>*>(&record);
    const auto* usm_lin = dynamic_cast<const input::usm::linear::v12<Tin, Tout>*>(&record);
    const auto* buf_str = dynamic_cast<const input::buffer::strided::v12<Tin, Tout>*>(&record);
    const auto* usm_str = dynamic_cast<const input::usm::strided::v12<Tin, Tout>*>(&record);
    const bool buffers = buf_lin != nullptr || buf_str != nullptr;
    if (!buffers && usm_lin == nullptr && usm_str == nullptr) {
        throw std::runtime_error("vm::detail::cpu::zanth::v12 function was called with incorrect argument types");
    }
    const input::typed_vxx<Tin, Tout>& rec = *dynamic_cast<const input::typed_vxx<Tin, Tout>*>(&record);
    const bool strided = buf_str != nullptr || usm_str != nullptr;

    Handler handler = make_handler<Handler>(rec);
    if (!buffers && !rec.deps.empty()) sycl::event::wait_and_throw(rec.deps);
    std::int64_t n = 0;
    strider<1, 2> s;
    if (strided) s = rec.template get_strider<1, 2>();
    else n = rec.get_neval();

    auto run = [&](const Tin* a, Tout* y, Tout* z) {
        const CTin* ca = reinterpret_cast<const CTin*>(a);
        CTout* cy = reinterpret_cast<CTout*>(y);
        CTout* cz = reinterpret_cast<CTout*>(z);
        if (!strided) {
            auto r = classic::input::make_v12<CTin, CTout>(rec.name, static_cast<long>(n), ca, cy, cz,
                                                           static_cast<long>(classic_mode), &handler);
            r.eval(lin);
        } else {
            auto r = classic::input::make_v12<CTin, CTout>(rec.name, s, ca, cy, cz, static_cast<long>(classic_mode),
                                                           &handler);
            r.eval(inc);
        }
    };

    if (buffers) {
        if (rec.in_bufs.empty()) rec.report_logic_error("buffer: index of input is too large");
        // One read-write accessor per distinct buffer object, in argument
        // order; an argument repeating a buffer takes the pointer already held.
        std::optional<acc_in_t> acc_a;
        acc_a.emplace(*rec.in_bufs[0]);
        Tin* a = host_pointer(*acc_a);
        std::array<std::optional<acc_out_t>, 2> acc_out;
        std::array<Tout*, 2> out{};
        for (int k = 0; k < 2; ++k) {
            if (rec.out_bufs.size() <= std::size_t(k)) rec.report_logic_error("buffer: index of output is too large");
            if constexpr (std::is_same_v<Tin, Tout>) {
                if (static_cast<const void*>(rec.in_bufs[0]) == static_cast<const void*>(rec.out_bufs[k])) out[k] = a;
            }
            if (k == 1 && out[1] == nullptr && rec.out_bufs[1] == rec.out_bufs[0]) out[1] = out[0];
            if (out[k] == nullptr) {
                acc_out[k].emplace(*rec.out_bufs[k]);
                out[k] = host_pointer(*acc_out[k]);
            }
        }
        run(a, out[0], out[1]);
        return get_null_event();
    }

    std::size_t in_count = 0;
    std::array<std::size_t, 2> out_count{};
    if (strided) {
        in_count = staged_count(s.in_extent[0], s.neval);
        for (int k = 0; k < 2; ++k) out_count[k] = staged_count(s.out_extent[k], s.neval);
    } else {
        in_count = static_cast<std::size_t>(n);
        out_count = {static_cast<std::size_t>(n), static_cast<std::size_t>(n)};
    }
    if (rec.in_ptrs.empty()) rec.report_logic_error("usm: index of input is too large");
    if (rec.out_ptrs.size() < 1) rec.report_logic_error("usm: index of output y is too large");
    if (rec.out_ptrs.size() < 2) rec.report_logic_error("usm: index of output z is too large");
    // Declared in argument order: released z, y, a (outputs written back).
    UsmWrapperToCpu<Tin> stage_a;
    UsmWrapperToCpu<Tout> stage_y;
    UsmWrapperToCpu<Tout> stage_z;
    const Tin* a = in_count != 0 ? stage_a.assign(rec.queue, in_count, rec.in_ptrs[0]) : rec.in_ptrs[0];
    Tout* y = out_count[0] != 0 ? stage_y.assign(rec.queue, out_count[0], rec.out_ptrs[0]) : rec.out_ptrs[0];
    Tout* z = rec.out_ptrs[1];
    if (z == rec.out_ptrs[0]) {
        // One array for both outputs: one host copy serves both, so neither
        // output's write-back overwrites the other's elements.
        if (out_count[1] > out_count[0]) {
            stage_y.write_back();
            y = out_count[1] != 0 ? stage_y.assign(rec.queue, out_count[1], rec.out_ptrs[0]) : rec.out_ptrs[0];
        }
        z = y;
    } else if (out_count[1] != 0) {
        z = stage_z.assign(rec.queue, out_count[1], z);
    }
    run(a, y, z);
    stage_z.finish(); // a failed write-back throws
    stage_y.finish();
    return get_null_event();
}

} // namespace impl

// One input, two outputs: (y[i], z[i]) = f(a[i]).
template <typename Tin, typename Tout, typename CTin, typename CTout, typename EH>
sycl::event v12(const input::vxx& record, typename kinds::v12::linear_fn<CTin, CTout> lin,
                typename kinds::v12::increment_fn<CTin, CTout> inc, std::int64_t classic_mode) {
    return impl::run_v12<Tin, Tout, CTin, CTout, EH>(record, std::move(lin), std::move(inc), classic_mode);
}

} // namespace veld::crux::vm::detail::cpu::zanth
