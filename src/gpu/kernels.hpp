// What one work item of a GPU kernel does, written once for every argument
// kind with one output (records/kinds.hpp): Kind::inputs input vectors,
// y[i] = f(a[i], b[i], ...).  The launchers (gpu/launchers.hpp) wrap these
// bodies in their kernels:
//   plain     work item i: f(a + i, b + i, ..., y + i), status dropped
//   (on the host runtime the plain and unrolled kernels of one or two inputs run
//   whole chunks of work items as two-pass blocks, gpu/host_chunk.hpp)
//   unrolled  work item i: elements U*i .. U*i+U-1 through private copies,
//             all loads before all stores (so in-place calls work)
//   strided   work item i: positions from the strider, status recorded in
//             the call's status word and status array, fix-up applied
// The kernel device sources (device/kernels/kernels.clcpp) follow the same
// bodies.
#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include <sycl/sycl.hpp>

#include <veld/crux/vm/enums.hpp>

#include "gpu/host_chunk.hpp"
#include "gpu/scalar_error_handler.hpp"
#include "records/input.hpp"

namespace veld::crux::vm::detail {

namespace kinds {
struct v11;
struct v21;
struct v31;
} // namespace kinds

namespace gpu::zanth {

template <typename T>
inline constexpr bool is_complex_v = false;
template <typename T>
inline constexpr bool is_complex_v<std::complex<T>> = true;

// The input pointers of one call, in argument order.
template <int N, typename T>
using input_ptrs = std::array<const T*, N>;

// Elements per work item of the fast path: 4 and 2 for half and float, 2 for
// double, 1 with a complex type; an unrolled kernel only when U divides n
// (n = 0 included).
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

// Position of work item i in input k: the inputs wrap around their slices in
// cyclic mode (divisor and size), otherwise divisor 1 and size >= range.
template <int NI>
inline std::int64_t strided_in_index(const strider<NI, 1>& s, int k, std::uint64_t i) {
    const std::uint64_t j =
        (i / static_cast<std::uint64_t>(s.divisor[k])) % static_cast<std::uint64_t>(s.in_size[k]);
    return static_cast<std::int64_t>(j) * s.in_stride[k] + s.in_start[k];
}
template <int NI>
inline std::int64_t strided_out_index(const strider<NI, 1>& s, std::uint64_t i) {
    return static_cast<std::int64_t>(i) * s.out_stride[0] + s.out_start[0];
}

// f(in[0] + at[0], in[1] + at[1], ..., out): the functor's call on one element.
template <typename F, int N, typename Tin, typename Tout, std::size_t... K>
inline int call_at(const input_ptrs<N, Tin>& in, const std::array<std::int64_t, N>& at, Tout* out,
                   std::index_sequence<K...>) {
    return F::apply((in[K] + at[K])..., out);
}

// Plain work item: element i of every argument.
template <typename F, int N, typename Tin, typename Tout, std::size_t... K>
inline void plain_item(const input_ptrs<N, Tin>& in, Tout* out, std::uint64_t i, std::index_sequence<K...>) {
    (void)F::apply((in[K] + i)..., out + i);
}
template <typename F, int N, typename Tin, typename Tout>
inline void plain_item(const input_ptrs<N, Tin>& in, Tout* out, std::uint64_t i) {
    plain_item<F, N>(in, out, i, std::make_index_sequence<N>{});
}

// Strided work item with status handling.  The first input's element is read
// before the call: in place, the call overwrites it, and the fix-up takes
// the sign of the argument as the functor received it.
template <typename F, int N, typename Tin, typename Tout>
inline void strided_item(const input_ptrs<N, Tin>& in, const strider<N, 1>& s, Tout* out,
                         vm::enums::status* status, const scalar_error_handler<Tout>& h,
                         vm::enums::status* status_word, std::uint64_t i) {
    std::array<std::int64_t, N> at;
    for (int k = 0; k < N; ++k) at[k] = strided_in_index<N>(s, k, i);
    const std::int64_t oi = strided_out_index<N>(s, i);
    const Tin arg = in[0][at[0]];
    const int st = call_at<F, N>(in, at, out + oi, std::make_index_sequence<N>{});
    if (st == 0) return;
    record_status(st, oi, out[oi], arg, status_word, status, h);
}

} // namespace gpu::zanth

namespace unroll::usm::linear {

// Fast-path kernel of U consecutive elements per work item (U = 4 or 2):
// all loads into private copies, U functor calls on them, then all stores.
template <typename Kind, typename Tin, typename Tout, int U, typename F>
struct kernel {
    static constexpr int N = Kind::inputs;
    gpu::zanth::input_ptrs<N, Tin> in;
    Tout* out;

    kernel(const gpu::zanth::input_ptrs<N, Tin>& in_, Tout* out_) : in(in_), out(out_) {}

    void operator()(sycl::id<1> id) const { run(id[0], std::make_index_sequence<N>{}); }

    template <std::size_t... K>
    void run(std::size_t i, std::index_sequence<K...>) const {
        const auto gout = sycl::address_space_cast<sycl::access::address_space::global_space,
                                                   sycl::access::decorated::no>(out);
        std::array<sycl::vec<Tin, U>, N> x;
        (x[K].load(i, sycl::address_space_cast<sycl::access::address_space::global_space,
                                               sycl::access::decorated::no>(in[K])),
         ...);
        sycl::vec<Tout, U> y;
        for (int u = 0; u < U; ++u) (void)F::apply(&x[K][u]..., &y[u]);
        y.store(i, gout);
    }

    // On the host runtime: work items [b, e) as two-pass blocks over the
    // tag's body (one or two inputs; other tags keep the per-item loop above).
    __attribute__((always_inline)) void crux_host_chunk(std::size_t b, std::size_t e) const
        requires((N == 1 || N == 2) && gpu::zanth::has_body<F>)
    {
        if constexpr (N == 1)
            gpu::zanth::host_chunk<F>(in[0], out, b * U, e * U);
        else
            gpu::zanth::host_chunk<F>(in[0], in[1], out, b * U, e * U);
    }
};

// Fast-path kernel of one element per work item.
template <typename Kind, typename Tin, typename Tout, typename F>
struct plain_kernel {
    static constexpr int N = Kind::inputs;
    gpu::zanth::input_ptrs<N, Tin> in;
    Tout* out;

    plain_kernel(const gpu::zanth::input_ptrs<N, Tin>& in_, Tout* out_) : in(in_), out(out_) {}

    void operator()(sycl::id<1> i) const { gpu::zanth::plain_item<F, N>(in, out, i[0]); }

    __attribute__((always_inline)) void crux_host_chunk(std::size_t b, std::size_t e) const
        requires((N == 1 || N == 2) && gpu::zanth::has_body<F>)
    {
        if constexpr (N == 1)
            gpu::zanth::host_chunk<F>(in[0], out, b, e);
        else
            gpu::zanth::host_chunk<F>(in[0], in[1], out, b, e);
    }
};

// The kernels' names per kind.
template <typename Tin, typename Tout, int U, typename F>
using v11 = kernel<kinds::v11, Tin, Tout, U, F>;
template <typename Tin, typename Tout, int U, typename F>
using v21 = kernel<kinds::v21, Tin, Tout, U, F>;
template <typename Tin, typename Tout, int U, typename F>
using v31 = kernel<kinds::v31, Tin, Tout, U, F>;

} // namespace unroll::usm::linear
} // namespace veld::crux::vm::detail
