// Drivers of the classic functions (baseline build only; see
// classic_function.hpp for how a call runs).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <new>
#include <tuple>
#include <utility>
#include <vector>

#include "classic_state.hpp"
#include "crux_core.h"
#include "isa.hpp"
#include "thread_pool.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace crux::core {

// The kernel table of the selected instruction set.
template <class K>
const K& pick_kernels(const K& baseline, const K* avx2, const K* avx512) {
  switch (selected_isa()) {
    case isa::avx512: return *avx512;
    case isa::avx2: return *avx2;
    default: return baseline;
  }
}

namespace driver {

constexpr int64_t kBlock = kBlockLimit;               // elements per kernel call
constexpr int kBlocksPerChunk = 16;                   // blocks per pool work item
constexpr int64_t kChunk = kBlock * kBlocksPerChunk;  // elements per pool work item
constexpr int64_t kParallelMin = int64_t(1) << 16;    // smallest call split over threads
// A call is shared out only when the rest of it, timed by its first chunk,
// would take a single thread at least this long: waking the pool costs some
// microseconds, which cheap functions on mid-sized counts would not win back.
constexpr int64_t kParallelMinNanos = 40000;
// Outputs of at least this many bytes are written with streaming stores when
// the call may be shared out over threads: they would not stay in cache
// anyway, and streaming spares the read of every destination line before it
// is written, which counts when many threads share the memory bandwidth.  On
// one thread the extra pass over a local block costs more than it saves
// (about 1.7 ns per double of ln, whose own stores overlap its computation).
constexpr size_t kStreamMinBytes = size_t(16) << 20;

// Classic error code of a status word; the lowest failing bit decides.
inline int32_t classic_code(int status) {
  if (status & 0x1) return CRUX_CLASSIC_STATUS_DOMAIN;
  if (status & 0x2) return CRUX_CLASSIC_STATUS_SINGULARITY;
  if (status & 0x4) return CRUX_CLASSIC_STATUS_OVERFLOW;
  if (status & 0x8) return CRUX_CLASSIC_STATUS_UNDERFLOW;
  if (status & 0x80) return CRUX_CLASSIC_STATUS_ACCURACY_WARNING;
  return CRUX_CLASSIC_STATUS_OK;
}

// The kernel for the accuracy the mode asks for: its low two bits, or those
// of the thread's classic mode when they are 0, or high accuracy.
inline block_kernel accuracy_kernel(const classic_kernels& k, long long mode) {
  unsigned acc = static_cast<unsigned>(mode) & CRUX_CLASSIC_ACCURACY_MASK;
  if (acc == 0) acc = current_mode() & CRUX_CLASSIC_ACCURACY_MASK;
  switch (acc) {
    case CRUX_CLASSIC_LA: return k.la;
    case CRUX_CLASSIC_EP: return k.ep;
    default: return k.ha;
  }
}

// Moving element values into and out of the error context; every value is
// carried as double.  Operand 0 is the first argument (bytes 8 and 112),
// operand 1 the second (bytes 16 and 120); the result is at 24 and 128.
inline double& arg_re(_DefTrxErrorContext& c, int operand) { return operand == 0 ? c.first_arg : c.second_arg; }
inline double& arg_im(_DefTrxErrorContext& c, int operand) {
  return operand == 0 ? c.first_arg_imag : c.second_arg_imag;
}

template <class T>
struct context_io;
template <class T>
struct real_context_io {
  static void arg(_DefTrxErrorContext& c, int operand, const T& v) { arg_re(c, operand) = v; }
  static void put(_DefTrxErrorContext& c, const T& v) { c.first_result = v; }
  static void get(const _DefTrxErrorContext& c, T& v) { v = static_cast<T>(c.first_result); }
};
template <class C, class T>
struct complex_context_io {
  static void arg(_DefTrxErrorContext& c, int operand, const C& v) {
    arg_re(c, operand) = v.real;
    arg_im(c, operand) = v.imag;
  }
  static void put(_DefTrxErrorContext& c, const C& v) {
    c.first_result = v.real;
    c.first_result_imag = v.imag;
  }
  static void get(const _DefTrxErrorContext& c, C& v) {
    v.real = static_cast<T>(c.first_result);
    v.imag = static_cast<T>(c.first_result_imag);
  }
};
template <>
struct context_io<float> : real_context_io<float> {};
template <>
struct context_io<double> : real_context_io<double> {};
template <>
struct context_io<_CRUX_Complex8> : complex_context_io<_CRUX_Complex8, float> {};
template <>
struct context_io<_CRUX_Complex16> : complex_context_io<_CRUX_Complex16, double> {};

// A fresh context for one failing element.
inline void begin_context(_DefTrxErrorContext& c, const char* name, int32_t code, int64_t index) {
  std::memset(&c, 0, sizeof c);
  c.error_code = code;
  c.element_index = static_cast<int32_t>(index);
  size_t len = strnlen(name, sizeof c.function_name - 1);
  std::memcpy(c.function_name, name, len);
  c.function_name_length = static_cast<int32_t>(len);
}

// Byte extent [lo, hi) of count elements of size bytes at p with increment inc.
inline void extent(const void* p, int64_t count, int64_t inc, size_t size, uintptr_t& lo, uintptr_t& hi) {
  intptr_t base = reinterpret_cast<intptr_t>(p);
  intptr_t last = base + static_cast<intptr_t>((count - 1) * inc) * static_cast<intptr_t>(size);
  lo = static_cast<uintptr_t>(base < last ? base : last);
  hi = static_cast<uintptr_t>(base < last ? last : base) + size;
}

// Copies bytes from src to dst with streaming stores where dst is 16-byte
// aligned.  The stores are not fenced here: a fence drains the write-combining
// buffers and, after every block, would hold the next block's stores back.
// Whoever streamed calls stream_fence() before its results may be seen by
// another thread (end of a pool item, end of the call).
inline void stream_copy(void* dst, const void* src, size_t bytes) {
#if defined(__SSE2__)
  char* d = static_cast<char*>(dst);
  const char* s = static_cast<const char*>(src);
  size_t head = (0 - reinterpret_cast<uintptr_t>(d)) & 15;
  if (head > bytes) head = bytes;
  std::memcpy(d, s, head);
  size_t i = head;
  for (; bytes - i >= 64; i += 64) {
    __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 16));
    __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 32));
    __m128i v3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 48));
    _mm_stream_si128(reinterpret_cast<__m128i*>(d + i), v0);
    _mm_stream_si128(reinterpret_cast<__m128i*>(d + i + 16), v1);
    _mm_stream_si128(reinterpret_cast<__m128i*>(d + i + 32), v2);
    _mm_stream_si128(reinterpret_cast<__m128i*>(d + i + 48), v3);
  }
  std::memcpy(d + i, s + i, bytes - i);
#else
  std::memcpy(dst, src, bytes);
#endif
}

inline void stream_fence() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

// One call of a classic function with inputs Tin... and one output.
template <class Tout, class... Tin>
class classic_call {
  static constexpr size_t N = sizeof...(Tin);
  template <size_t I>
  using in_t = std::tuple_element_t<I, std::tuple<Tin...>>;
  using index = std::make_index_sequence<N>;
  // Byte offset of input I's gather buffer within one block's scratch.
  template <size_t I>
  static constexpr size_t gather_offset() {
    size_t sizes[] = {sizeof(Tin)...};
    size_t offset = 0;
    for (size_t j = 0; j < I; ++j) offset += sizes[j] * static_cast<size_t>(kBlock);
    return offset;
  }

 public:
  classic_call(const char* name, block_kernel kernel, int64_t n, const std::array<const void*, N>& in,
               const std::array<int64_t, N>& inc, Tout* y, int64_t incy, long long mode, bool contiguous)
      : name_(name), kernel_(kernel), n_(n), in_(in), inc_(inc), y_(y), incy_(incy),
        callback_(mode & CRUX_CLASSIC_ERRMODE_CALLBACK), contiguous_(contiguous) {
    if (contiguous) {
      inc_.fill(1);
      incy_ = 1;
    }
    uintptr_t ylo, yhi;
    extent(y, n, incy_, sizeof(Tout), ylo, yhi);
    bool disjoint = true;  // the output overlaps no input
    bool separable = true;  // no block writes what another block reads
    [&]<size_t... I>(std::index_sequence<I...>) {
      (
          [&] {
            uintptr_t lo, hi;
            extent(in_[I], n, inc_[I], sizeof(in_t<I>), lo, hi);
            bool apart = hi <= ylo || yhi <= lo;
            bool in_place = in_[I] == static_cast<const void*>(y) && sizeof(in_t<I>) == sizeof(Tout) && inc_[I] == incy_;
            disjoint = disjoint && apart;
            separable = separable && (apart || in_place);
          }(),
          ...);
    }(index{});
    // Results may go straight to the output when it cannot hold an input,
    // unless the output is large enough to be streamed from a local block.
    stream_ = contiguous && static_cast<uint64_t>(n) * sizeof(Tout) >= kStreamMinBytes && parallel_width() > 1;
    direct_ = contiguous && disjoint && !stream_;
    // A zero output increment makes every element write one place, so the
    // order of blocks matters.
    parallel_ = incy_ != 0 && separable;
  }

  void run() {
    int64_t k0 = 0;
    if (n_ >= kParallelMin && parallel_ && parallel_width() > 1) {
      // The first chunk runs here and times the function.
      auto start = std::chrono::steady_clock::now();
      for (; k0 < kChunk; k0 += kBlock) block(k0, length(k0), true);
      int64_t nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
      int64_t rest = (n_ - kChunk + kChunk - 1) / kChunk;
      if (nanos * rest >= kParallelMinNanos) {
        run_parallel(1);
        k0 = n_;
      }
    }
    for (; k0 < n_; k0 += kBlock) block(k0, length(k0), true);
    if (stream_) stream_fence();
    if (last_code_) record_status(last_code_);
  }

 private:
  int64_t length(int64_t k0) const { return n_ - k0 < kBlock ? n_ - k0 : kBlock; }

  template <size_t I>
  const in_t<I>* input() const {
    return static_cast<const in_t<I>*>(in_[I]);
  }

  // Computes elements [k0, k0 + len).  With settle, a failing block is
  // settled (statuses, callback) and written; without it, the block is left
  // for a later settling call and, where the output may hold inputs, not
  // written at all.  Returns the OR of the statuses.
  int block(int64_t k0, int64_t len, bool settle) {
    const void* ptrs[N];
    if (direct_) {
      [&]<size_t... I>(std::index_sequence<I...>) { ((ptrs[I] = input<I>() + k0), ...); }(index{});
      int status = kernel_(ptrs, y_ + k0, len);
      if (status && settle) settle_block(k0, len, ptrs, y_ + k0);
      return status;
    }
    alignas(16) unsigned char gathered[(sizeof(Tin) + ...) * static_cast<size_t>(kBlock)];
    Tout results[kBlock];
    [&]<size_t... I>(std::index_sequence<I...>) {
      (
          [&] {
            if (contiguous_) {
              ptrs[I] = input<I>() + k0;
            } else {
              auto* g = reinterpret_cast<in_t<I>*>(gathered + gather_offset<I>());
              const in_t<I>* p = input<I>() + k0 * inc_[I];
              for (int64_t i = 0; i < len; ++i, p += inc_[I]) g[i] = *p;
              ptrs[I] = g;
            }
          }(),
          ...);
    }(index{});
    int status = kernel_(ptrs, results, len);
    if (status) {
      if (!settle) return status;
      settle_block(k0, len, ptrs, results);
    }
    if (stream_) {
      stream_copy(y_ + k0, results, static_cast<size_t>(len) * sizeof(Tout));
    } else if (contiguous_) {
      std::memcpy(y_ + k0, results, static_cast<size_t>(len) * sizeof(Tout));
    } else {
      Tout* q = y_ + k0 * incy_;
      for (int64_t i = 0; i < len; ++i, q += incy_) *q = results[i];
    }
    return status;
  }

  // The slow pass over one block (inputs at ptrs, results at out): finds
  // the failing elements, records the classic status and, in callback
  // mode, reports each element and takes the context's result back.
  void settle_block(int64_t k0, int64_t len, const void* const* ptrs, Tout* out) {
    for (int64_t i = 0; i < len; ++i) {
      const void* one[N];
      [&]<size_t... I>(std::index_sequence<I...>) {
        ((one[I] = static_cast<const in_t<I>*>(ptrs[I]) + i), ...);
      }(index{});
      Tout scratch;
      int32_t code = classic_code(kernel_(one, &scratch, 1));
      if (code == CRUX_CLASSIC_STATUS_OK) continue;
      last_code_ = code;
      if (!callback_) continue;
      TrxErrorCallBack cb = current_callback();
      if (!cb) continue;
      _DefTrxErrorContext ctx;
      begin_context(ctx, name_, code, k0 + i);
      [&]<size_t... I>(std::index_sequence<I...>) {
        (context_io<in_t<I>>::arg(ctx, static_cast<int>(I), *static_cast<const in_t<I>*>(one[I])), ...);
      }(index{});
      context_io<Tout>::put(ctx, out[i]);
      cb(&ctx);
      context_io<Tout>::get(ctx, out[i]);
    }
  }

  // Chunks first_chunk and on, shared out over the pool.
  void run_parallel(int64_t first_chunk) {
    int64_t chunks = (n_ + kChunk - 1) / kChunk - first_chunk;
    std::vector<uint16_t> failing;
    try {
      failing.assign(static_cast<size_t>(chunks), 0);
    } catch (const std::bad_alloc&) {
      for (int64_t k0 = first_chunk * kChunk; k0 < n_; k0 += kBlock) block(k0, length(k0), true);
      return;
    }
    struct job {
      classic_call* call;
      uint16_t* failing;
      int64_t first_chunk;
    } j{this, failing.data(), first_chunk};
    parallel_for(
        chunks,
        [](void* context, int64_t item) {
          auto* jb = static_cast<job*>(context);
          uint16_t mask = 0;
          for (int b = 0; b < kBlocksPerChunk; ++b) {
            int64_t k0 = (jb->first_chunk + item) * kChunk + b * kBlock;
            if (k0 >= jb->call->n_) break;
            if (jb->call->block(k0, jb->call->length(k0), false)) mask |= static_cast<uint16_t>(1u << b);
          }
          if (jb->call->stream_) stream_fence();
          jb->failing[item] = mask;
        },
        &j);
    // Settle the failing blocks on this thread, in element order.
    for (int64_t c = 0; c < chunks; ++c)
      for (int b = 0; failing[static_cast<size_t>(c)] && b < kBlocksPerChunk; ++b)
        if (failing[static_cast<size_t>(c)] & (1u << b)) {
          int64_t k0 = (first_chunk + c) * kChunk + b * kBlock;
          block(k0, length(k0), true);
        }
  }

  const char* name_;
  block_kernel kernel_;
  int64_t n_;
  std::array<const void*, N> in_;
  std::array<int64_t, N> inc_;
  Tout* y_;
  int64_t incy_;
  bool callback_;
  bool contiguous_;
  bool direct_ = false;
  bool stream_ = false;
  bool parallel_ = false;
  int32_t last_code_ = CRUX_CLASSIC_STATUS_OK;
};

// The C entries: contiguous (all increments 1) or with increments.
template <class Tout, class... Tin>
void run(const char* name, const classic_kernels& kernels, long long n,
         const std::array<const void*, sizeof...(Tin)>& in, const std::array<int64_t, sizeof...(Tin)>& inc, Tout* y,
         long long incy, long long mode, bool contiguous) noexcept {
  if (n <= 0) return;
  classic_call<Tout, Tin...> call(name, accuracy_kernel(kernels, mode), n, in, inc, y, incy, mode, contiguous);
  call.run();
}

}  // namespace driver
}  // namespace crux::core

#if defined(CRUX_CORE_HAVE_ISA_VARIANTS)
#define CRUX_CORE_DECLARE_ISA_KERNELS(name)    \
  namespace crux::core::isa_avx2 {               \
  extern const classic_kernels name;             \
  }                                              \
  namespace crux::core::isa_avx512 {             \
  extern const classic_kernels name;             \
  }
#define CRUX_CORE_PICK_KERNELS(name) \
  crux::core::pick_kernels(crux::core::isa_baseline::name, &crux::core::isa_avx2::name, &crux::core::isa_avx512::name)
#else
#define CRUX_CORE_DECLARE_ISA_KERNELS(name)
#define CRUX_CORE_PICK_KERNELS(name) crux::core::isa_baseline::name
#endif
