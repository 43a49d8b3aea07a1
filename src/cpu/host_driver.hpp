// Host driver of the kinds with one output (v11: one input, v21: two
// inputs, v31: three inputs): runs a call record synchronously on the
// calling thread through a pair of classic-interface functions (the core
// library's classic functions, or the library's own host loops).  Buffers are
// reached through host accessors (one per distinct buffer object), device
// USM through host staging copies.  Written once over the kind
// (records/kinds.hpp); cpu::zanth::v11, cpu::zanth::v21 and
// cpu::zanth::v31 are its instances.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include <sycl/sycl.hpp>

#include "core/global_state.hpp"
#include "core/mode_word.hpp"
#include "core/words.hpp"
#include "cpu/usm_wrapper_to_cpu.hpp"
#include "records/classic_error_handler.hpp"
#include "records/classic_input.hpp"
#include "records/input.hpp"
#include "records/kinds.hpp"

namespace veld::crux::vm::detail::cpu::zanth {

// Classic accuracy codes handed to the classic functions.
constexpr std::int64_t kClassicEp = 3;
constexpr std::int64_t kClassicLa = 1;
constexpr std::int64_t kClassicHa = 2;

// The two handler variants a function's descriptor can ask for.
template <typename Tin, typename Tout>
using silent_handler = classic::error_handler_typed_var0<Tin, Tout>;
template <typename Tin, typename Tout>
using reporting_handler = classic::error_handler_typed_var1<Tin, Tout>;

namespace impl {

template <typename EH, typename Tin, typename Tout>
EH make_handler(const input::typed_vxx<Tin, Tout>& rec) {
    if constexpr (std::is_default_constructible_v<EH>) {
        return EH();
    } else {
        return EH(rec.queue, &rec.eh, mode_word(rec.mode).global_status_report());
    }
}

template <typename T>
T* host_pointer(sycl::host_accessor<T, 1, sycl::access_mode::read_write>& acc) {
    return acc.get_pointer();
}

// The extent of a staged array; an empty map stages nothing.
inline std::size_t staged_count(std::int64_t extent, std::int64_t neval) {
    return (neval <= 0 || extent <= 0) ? 0 : static_cast<std::size_t>(extent);
}

// Builds the kind's classic record from host pointers (contiguous form from
// the count, slice form from the strider) and evaluates it.
template <typename Kind, typename CTin, typename CTout, typename Tin, typename Tout, typename Strider, typename EH,
          typename Linear, typename Increment, std::size_t... I>
void run_classic(const input::typed_vxx<Tin, Tout>& rec, bool strided, std::int64_t n, const Strider& s,
                 const std::array<const Tin*, sizeof...(I)>& a, Tout* y, std::int64_t classic_mode, EH& handler,
                 Linear& lin, Increment& inc, std::index_sequence<I...>) {
    CTout* cy = reinterpret_cast<CTout*>(y);
    if (!strided) {
        auto r = Kind::template make_classic<CTin, CTout>(rec.name, static_cast<long>(n),
                                                          reinterpret_cast<const CTin*>(a[I])..., cy,
                                                          static_cast<long>(classic_mode), &handler);
        r.eval(lin);
    } else {
        auto r = Kind::template make_classic<CTin, CTout>(rec.name, s, reinterpret_cast<const CTin*>(a[I])..., cy,
                                                          static_cast<long>(classic_mode), &handler);
        r.eval(inc);
    }
}

template <typename Kind, typename Tin, typename Tout, typename CTin, typename CTout, typename EH>
sycl::event run(const input::vxx& record, typename Kind::template linear_fn<CTin, CTout> lin,
                typename Kind::template increment_fn<CTin, CTout> inc, std::int64_t classic_mode) {
    constexpr int NI = Kind::inputs;
    using seq = std::make_index_sequence<NI>;
    using acc_in_t = sycl::host_accessor<Tin, 1, sycl::access_mode::read_write>;
    using acc_out_t = sycl::host_accessor<Tout, 1, sycl::access_mode::read_write>;

    // A record is one of the four leaves: the casts stop at the first that
    // matches, the commonest (contiguous USM) first.
    const auto* usm_lin = dynamic_cast<const typename Kind::template usm_linear<Tin, Tout>*>(&record);
    const auto* usm_str =
        usm_lin ? nullptr : dynamic_cast<const typename Kind::template usm_strided<Tin, Tout>*>(&record);
    const auto* buf_lin = (usm_lin || usm_str)
                              ? nullptr
                              : dynamic_cast<const typename Kind::template buffer_linear<Tin, Tout>*>(&record);
    const auto* buf_str = (usm_lin || usm_str || buf_lin)
                              ? nullptr
                              : dynamic_cast<const typename Kind::template buffer_strided<Tin, Tout>*>(&record);

    if (buf_lin != nullptr || buf_str != nullptr) {
        const input::typed_vxx<Tin, Tout>& rec =
            buf_lin != nullptr ? static_cast<const input::typed_vxx<Tin, Tout>&>(*buf_lin) : *buf_str;
        const bool strided = buf_str != nullptr;
        EH handler = make_handler<EH>(rec);
        std::int64_t n = 0;
        strider<NI, 1> s;
        if (strided) s = rec.template get_strider<NI, 1>();
        else n = rec.get_neval();

        if (rec.in_bufs.size() < std::size_t(NI)) rec.report_logic_error("buffer: index of input is too large");
        if (rec.out_bufs.empty()) rec.report_logic_error("buffer: index of output is too large");
        // One read-write accessor per distinct buffer object, taken in
        // argument order; an argument that repeats a buffer gets the pointer
        // of the accessor already taken.  Released in reverse order.
        std::array<std::optional<acc_in_t>, NI> acc_in;
        std::array<const Tin*, NI> a{};
        std::array<Tin*, NI> a_mut{};
        for (int k = 0; k < NI; ++k) {
            int first = k;
            for (int j = 0; j < k; ++j) {
                if (rec.in_bufs[j] == rec.in_bufs[k]) {
                    first = j;
                    break;
                }
            }
            if (first == k) {
                acc_in[k].emplace(*rec.in_bufs[k]);
                a_mut[k] = host_pointer(*acc_in[k]);
            } else {
                a_mut[k] = a_mut[first];
            }
            a[k] = a_mut[k];
        }
        std::optional<acc_out_t> acc_out;
        Tout* y = nullptr;
        if constexpr (std::is_same_v<Tin, Tout>) {
            for (int k = 0; k < NI && y == nullptr; ++k) {
                if (static_cast<const void*>(rec.in_bufs[k]) == static_cast<const void*>(rec.out_bufs[0])) {
                    y = a_mut[k];
                }
            }
        }
        if (y == nullptr) {
            acc_out.emplace(*rec.out_bufs[0]);
            y = host_pointer(*acc_out);
        }
        run_classic<Kind, CTin, CTout>(rec, strided, n, s, a, y, classic_mode, handler, lin, inc, seq{});
        return get_null_event();
    }

    if (usm_lin != nullptr || usm_str != nullptr) {
        const input::typed_vxx<Tin, Tout>& rec =
            usm_lin != nullptr ? static_cast<const input::typed_vxx<Tin, Tout>&>(*usm_lin) : *usm_str;
        const bool strided = usm_str != nullptr;
        EH handler = make_handler<EH>(rec);
        if (!rec.deps.empty()) sycl::event::wait_and_throw(rec.deps);
        std::int64_t n = 0;
        strider<NI, 1> s;
        std::array<std::size_t, NI> in_count{};
        std::size_t out_count = 0;
        if (strided) {
            s = rec.template get_strider<NI, 1>();
            for (int k = 0; k < NI; ++k) in_count[k] = staged_count(s.in_extent[k], s.neval);
            out_count = staged_count(s.out_extent[0], s.neval);
        } else {
            n = rec.get_neval();
            for (int k = 0; k < NI; ++k) in_count[k] = static_cast<std::size_t>(n);
            out_count = static_cast<std::size_t>(n);
        }
        // Declared inputs first: the output's staging is released (written
        // back) first, then the inputs' in reverse order.
        std::array<UsmWrapperToCpu<Tin>, NI> stage_in;
        std::array<const Tin*, NI> a{};
        for (int k = 0; k < NI; ++k) {
            if (rec.in_ptrs.size() <= std::size_t(k)) rec.report_logic_error("usm: index of input is too large");
            const Tin* p = rec.in_ptrs[k];
            a[k] = in_count[k] != 0 ? stage_in[k].assign(rec.queue, in_count[k], p) : p;
        }
        UsmWrapperToCpu<Tout> stage_out;
        if (rec.out_ptrs.empty()) rec.report_logic_error("usm: index of output is too large");
        Tout* y = out_count != 0 ? stage_out.assign(rec.queue, out_count, rec.out_ptrs[0]) : rec.out_ptrs[0];
        run_classic<Kind, CTin, CTout>(rec, strided, n, s, a, y, classic_mode, handler, lin, inc, seq{});
        stage_out.finish();  // a failed write-back throws
        return get_null_event();
    }

    throw std::runtime_error(std::string("vm::detail::cpu::zanth::") + Kind::name +
                             " function was called with incorrect argument types");
}

} // namespace impl

// One input, one output: y[i] = f(a[i]).
template <typename Tin, typename Tout, typename CTin, typename CTout, typename EH>
sycl::event v11(const input::vxx& record, typename kinds::v11::linear_fn<CTin, CTout> lin,
                typename kinds::v11::increment_fn<CTin, CTout> inc, std::int64_t classic_mode) {
    return impl::run<kinds::v11, Tin, Tout, CTin, CTout, EH>(record, std::move(lin), std::move(inc), classic_mode);
}

// Two inputs, one output: y[i] = f(a[i], b[i]).
template <typename Tin, typename Tout, typename CTin, typename CTout, typename EH>
sycl::event v21(const input::vxx& record, typename kinds::v21::linear_fn<CTin, CTout> lin,
                typename kinds::v21::increment_fn<CTin, CTout> inc, std::int64_t classic_mode) {
    return impl::run<kinds::v21, Tin, Tout, CTin, CTout, EH>(record, std::move(lin), std::move(inc), classic_mode);
}

// Three inputs, one output: y[i] = f(a[i], b[i], c[i]).
template <typename Tin, typename Tout, typename CTin, typename CTout, typename EH>
sycl::event v31(const input::vxx& record, typename kinds::v31::linear_fn<CTin, CTout> lin,
                typename kinds::v31::increment_fn<CTin, CTout> inc, std::int64_t classic_mode) {
    return impl::run<kinds::v31, Tin, Tout, CTin, CTout, EH>(record, std::move(lin), std::move(inc), classic_mode);
}

} // namespace veld::crux::vm::detail::cpu::zanth

// The three host entries <f>_<t>_{ep,la,ha}_classic of one element letter
// for the driver of kind `kind` (v11 or v21): each binds the two classic
// functions and its accuracy code and runs the driver with the descriptor's
// handler variant (silent_handler or reporting_handler).
#define CRUX_VM_HOST_ENTRIES(kind, f, t, Tin, Tout, CTin, CTout, classic_linear, classic_increment, variant) \
    namespace veld::crux::vm::detail::cpu::zanth {                                                        \
    sycl::event f##_##t##_ep_classic(const input::vxx& record, TuningInfo) {                             \
        return kind<Tin, Tout, CTin, CTout, variant<Tin, Tout>>(record, classic_linear, classic_increment, \
                                                                kClassicEp);                             \
    }                                                                                                     \
    sycl::event f##_##t##_la_classic(const input::vxx& record, TuningInfo) {                             \
        return kind<Tin, Tout, CTin, CTout, variant<Tin, Tout>>(record, classic_linear, classic_increment, \
                                                                kClassicLa);                             \
    }                                                                                                     \
    sycl::event f##_##t##_ha_classic(const input::vxx& record, TuningInfo) {                             \
        return kind<Tin, Tout, CTin, CTout, variant<Tin, Tout>>(record, classic_linear, classic_increment, \
                                                                kClassicHa);                             \
    }                                                                                                     \
    }

#define CRUX_VM_HOST_ENTRIES_V11(f, t, Tin, Tout, CTin, CTout, classic_linear, classic_increment, variant) \
    CRUX_VM_HOST_ENTRIES(v11, f, t, Tin, Tout, CTin, CTout, classic_linear, classic_increment, variant)
#define CRUX_VM_HOST_ENTRIES_V21(f, t, Tin, Tout, CTin, CTout, classic_linear, classic_increment, variant) \
    CRUX_VM_HOST_ENTRIES(v21, f, t, Tin, Tout, CTin, CTout, classic_linear, classic_increment, variant)

// The host entry cpu::zanth::<f>_<t> of a three-input internal operation: the
// driver over the operation's own host loops, silent, classic mode 0 (one
// entry for every accuracy; the tuning level is not used).
#define CRUX_VM_OPERATION_HOST_ENTRY_V31(f, t, T, CT)                                                      \
    namespace veld::crux::vm::detail::cpu::zanth {                                                        \
    sycl::event f##_##t(const input::vxx& record, TuningInfo) {                                           \
        return v31<T, T, CT, CT, silent_handler<T, T>>(record, &special::f##_##t##_linear,               \
                                                       &special::f##_##t##_strided, 0);                  \
    }                                                                                                     \
    }
#include "cpu/host_driver_v12.hpp"
