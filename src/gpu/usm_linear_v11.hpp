// Fast path of the one-input, one-output kind: USM without slices, no status
// handling.  One command group, one kernel: unrolled by 4 or 2 when the
// tuning level and the count allow, otherwise one element per work item.
// The functor's statuses are dropped.
#pragma once

#include <complex>
#include <cstdint>
#include <type_traits>

#include <sycl/sycl.hpp>

#include "core/words.hpp"
#include "gpu/usm_wrapper_to_gpu.hpp"
#include "records/input.hpp"

namespace veld::crux::vm::detail {

namespace unroll::usm::linear {

// U consecutive elements per work item: all loads, then U functor calls on
// private copies, then all stores.
template <typename Tin, typename Tout, int U, typename F>
struct v11 {
    const Tin* in;
    Tout* out;

    v11(const Tin* in_, Tout* out_) : in(in_), out(out_) {}

    void operator()(sycl::id<1> id) const {
        const std::size_t i = id[0];
        const auto gin = sycl::address_space_cast<sycl::access::address_space::global_space,
                                                  sycl::access::decorated::no>(in);
        const auto gout = sycl::address_space_cast<sycl::access::address_space::global_space,
                                                   sycl::access::decorated::no>(out);
        sycl::vec<Tin, U> x;
        sycl::vec<Tout, U> y;
        x.load(i, gin);
        for (int k = 0; k < U; ++k) (void)F::apply(&x[k], &y[k]);
        y.store(i, gout);
    }
};

} // namespace unroll::usm::linear

namespace gpu::zanth {

template <typename T>
inline constexpr bool is_complex_v = false;
template <typename T>
inline constexpr bool is_complex_v<std::complex<T>> = true;

// Elements per work item of the fast path: 4 and 2 for half and float, 2 for
// double, 1 with a complex type; an unrolled kernel only when U divides n.
template <typename Tin, typename Tout>
constexpr int fast_unroll(std::int32_t level, std::uint64_t n) {
    if constexpr (is_complex_v<Tin> || is_complex_v<Tout>) {
        return 1;
    } else if constexpr (std::is_same_v<Tin, double> || std::is_same_v<Tout, double>) {
        return (level >= 2 && n % 2 == 0) ? 2 : 1;
    } else {
        if (level >= 4 && n % 4 == 0) return 4;
        if (level >= 2 && n % 2 == 0) return 2;
        return 1;
    }
}

namespace usm::linear {

// The fast launcher: stages host memory (after the dependencies), submits,
// and releases the staged copies after the kernel.
template <bool EH, typename Tin, typename Tout, typename F>
sycl::event v11(const input::usm::linear::v11<Tin, Tout>& record, TuningInfo tuning, const F& tag) {
    sycl::queue* q = record.queue;
    const std::uint64_t n = static_cast<std::uint64_t>(record.get_neval());
    if (record.in_ptrs.empty()) record.report_logic_error("usm: index of input is too large");
    if (record.out_ptrs.empty()) record.report_logic_error("usm: index of output is too large");
    const Tin* a = record.in_ptrs[0];
    Tout* y = record.out_ptrs[0];
    // No staging copy reads or writes the caller's memory before the
    // commands the call depends on have completed.
    if (UsmWrapperToGpu<Tin>::needs_staging(q, n, a) || UsmWrapperToGpu<Tout>::needs_staging(q, n, y))
        sycl::event::wait_and_throw(record.deps);
    UsmWrapperToGpu<Tin> in_wrapper;
    UsmWrapperToGpu<Tout> out_wrapper;
    const Tin* in = in_wrapper.assign(q, n, a);
    Tout* out = out_wrapper.assign(q, n, y);
    // The command group: the record's dependencies, then one kernel.
    sycl::event e = q->submit([&](sycl::handler& cgh) {
        if (!record.deps.empty()) cgh.depends_on(record.deps);
        const int u = fast_unroll<Tin, Tout>(tuning.unroll_level, n);
        if constexpr (!is_complex_v<Tin> && !is_complex_v<Tout>) {
            if constexpr (!std::is_same_v<Tin, double> && !std::is_same_v<Tout, double>) {
                if (u == 4) {
                    cgh.parallel_for(sycl::range<1>(n / 4), unroll::usm::linear::v11<Tin, Tout, 4, F>(in, out));
                    return;
                }
            }
            if (u == 2) {
                cgh.parallel_for(sycl::range<1>(n / 2), unroll::usm::linear::v11<Tin, Tout, 2, F>(in, out));
                return;
            }
        }
        cgh.parallel_for(sycl::range<1>(n), [in, out, tag](sycl::id<1> i) {
            (void)tag;
            (void)F::apply(in + i[0], out + i[0]);
        });
    });
    in_wrapper.set_launch_event(e);
    out_wrapper.set_launch_event(e);
    out_wrapper.release();
    in_wrapper.release();
    return e;
}

} // namespace usm::linear
} // namespace gpu::zanth
} // namespace veld::crux::vm::detail
