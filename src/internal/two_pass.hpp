// Two-pass block loops over a scalar body.
//
// A body computes one element with every case it has to handle: the common
// path, and rare ones (special operands, subnormals, large arguments,
// overflow, a status).  A loop that calls it element by element either does
// not vectorise (the rare cases are branches) or pays for every rare case on
// every element (computed and selected).  A body may therefore offer a main
// pass: the exact operations of its common path, written without branches,
// storing the common-path result and returning nonzero for an element that
// needs the rare path.  Where it returns 0 it has stored the body's own bits
// and the body's status would be 0.
//
//     CRUX_SCALAR_MAIN_PASS(exp_s_la_gen_body, exp_s_la_gen_main)
//
// (inside namespace scalar::impl, after the body) registers one.  The block
// loop two_pass<&body>(in, out, len) then runs
//   1. the main pass over the block: one vectorised loop, no data-dependent
//      branch, a flag per element;
//   2. the full body on the flagged elements only (usually none).
// Bodies without a main pass run the plain loop, ORing their statuses, so
// every loop over a body can call two_pass.  Results and statuses are those
// of the body element by element (same bits).
//
// Freestanding (included by the scalar headers, which also compile for the
// device); the loops are forced inline so that every per-instruction-set copy
// of a caller compiles its own.
#pragma once

#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar::impl {

// Elements per two-pass block (the flags live on the stack).
inline constexpr int64_t kTwoPassBlock = 512;

// The main pass of a body, when its header registers one.
template <auto Body>
struct main_pass {
  static constexpr bool present = false;
};

// A flag as wide as the element, so the main pass vectorises without
// changing lane width.
template <int Bytes>
struct flag_of {
  using type = int32_t;
};
template <>
struct flag_of<8> {
  using type = int64_t;
};
template <>
struct flag_of<16> {
  using type = int64_t;
};

#if defined(__clang__)
#define CRUX_TWO_PASS_IVDEP _Pragma("clang loop vectorize(assume_safety)")
#else
#define CRUX_TWO_PASS_IVDEP _Pragma("GCC ivdep")
#endif

// Elements [0, len) of in to out, len <= kTwoPassBlock; out overlaps no
// input element.  Returns the OR of the body's statuses.
template <auto Body, class In, class Out>
CRUX_SCALAR_INLINE int two_pass(const In* __restrict in, Out* __restrict out, int64_t len) {
  if constexpr (main_pass<Body>::present) {
    using flag_t = typename flag_of<sizeof(In)>::type;
    flag_t flag[kTwoPassBlock];
    flag_t any = 0;
    CRUX_TWO_PASS_IVDEP
    for (int64_t i = 0; i < len; ++i) {
      const flag_t f = static_cast<flag_t>(main_pass<Body>::run(in + i, out + i));
      flag[i] = f;
      any |= f;
    }
    int status = 0;
    if (any != 0) {
      for (int64_t i = 0; i < len; ++i)
        if (flag[i] != 0) status |= Body(in + i, out + i);
    }
    return status;
  } else {
    int status = 0;
    for (int64_t i = 0; i < len; ++i) status |= Body(in + i, out + i);
    return status;
  }
}

// Two inputs: elements [0, len) of a and b to out (the same rules).
template <auto Body, class A, class B, class Out>
CRUX_SCALAR_INLINE int two_pass(const A* __restrict a, const B* __restrict b, Out* __restrict out, int64_t len) {
  if constexpr (main_pass<Body>::present) {
    using flag_t = typename flag_of<sizeof(A)>::type;
    flag_t flag[kTwoPassBlock];
    flag_t any = 0;
    CRUX_TWO_PASS_IVDEP
    for (int64_t i = 0; i < len; ++i) {
      const flag_t f = static_cast<flag_t>(main_pass<Body>::run(a + i, b + i, out + i));
      flag[i] = f;
      any |= f;
    }
    int status = 0;
    if (any != 0) {
      for (int64_t i = 0; i < len; ++i)
        if (flag[i] != 0) status |= Body(a + i, b + i, out + i);
    }
    return status;
  } else {
    int status = 0;
    for (int64_t i = 0; i < len; ++i) status |= Body(a + i, b + i, out + i);
    return status;
  }
}

// Two outputs (a body int(const In*, Out* y, Out* z)): elements [0, len) of
// in to y and z, neither overlapping an input element.
template <auto Body, class In, class Out>
CRUX_SCALAR_INLINE int two_pass2(const In* __restrict in, Out* __restrict y, Out* __restrict z, int64_t len) {
  if constexpr (main_pass<Body>::present) {
    using flag_t = typename flag_of<sizeof(In)>::type;
    flag_t flag[kTwoPassBlock];
    flag_t any = 0;
    CRUX_TWO_PASS_IVDEP
    for (int64_t i = 0; i < len; ++i) {
      const flag_t f = static_cast<flag_t>(main_pass<Body>::run2(in + i, y + i, z + i));
      flag[i] = f;
      any |= f;
    }
    int status = 0;
    if (any != 0) {
      for (int64_t i = 0; i < len; ++i)
        if (flag[i] != 0) status |= Body(in + i, y + i, z + i);
    }
    return status;
  } else {
    int status = 0;
    for (int64_t i = 0; i < len; ++i) status |= Body(in + i, y + i, z + i);
    return status;
  }
}

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar::impl

// Registers main as the main pass of a two-output body.
#define CRUX_SCALAR_MAIN_PASS2(body, main)                                                     \
  template <>                                                                                  \
  struct main_pass<&body> {                                                                    \
    static constexpr bool present = true;                                                      \
    template <class In, class Out>                                                             \
    CRUX_SCALAR_INLINE static int run2(const In* in, Out* y, Out* z) { return main(in, y, z); } \
  };

// Registers main as the main pass of body (both visible in scalar::impl).
#define CRUX_SCALAR_MAIN_PASS(body, main)                                             \
  template <>                                                                         \
  struct main_pass<&body> {                                                           \
    static constexpr bool present = true;                                             \
    template <class... P>                                                             \
    CRUX_SCALAR_INLINE static int run(P... p) { return main(p...); }                  \
  };
