// Driver of the classic functions of two outputs (baseline build only; see
// classic_function_v12.hpp).
#pragma once

#include <chrono>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "classic_driver.hpp"

namespace crux::core {
namespace driver {

inline block_kernel2 accuracy_kernel(const classic_kernels2& k, long long mode) {
  unsigned acc = static_cast<unsigned>(mode) & CRUX_CLASSIC_ACCURACY_MASK;
  if (acc == 0) acc = current_mode() & CRUX_CLASSIC_ACCURACY_MASK;
  switch (acc) {
    case CRUX_CLASSIC_LA: return k.la;
    case CRUX_CLASSIC_EP: return k.ep;
    default: return k.ha;
  }
}

// One call of a classic function with one input and two outputs.
template <class T>
class classic_call2 {
 public:
  classic_call2(const char* name, block_kernel2 kernel, int64_t n, const T* a, int64_t inca, T* y, int64_t incy,
                T* z, int64_t incz, long long mode)
      : name_(name), kernel_(kernel), n_(n), a_(a), inca_(inca), y_(y), incy_(incy), z_(z), incz_(incz),
        callback_(mode & CRUX_CLASSIC_ERRMODE_CALLBACK) {
    uintptr_t alo, ahi, ylo, yhi, zlo, zhi;
    extent(a, n, inca, sizeof(T), alo, ahi);
    extent(y, n, incy, sizeof(T), ylo, yhi);
    extent(z, n, incz, sizeof(T), zlo, zhi);
    auto apart = [](uintptr_t l1, uintptr_t h1, uintptr_t l2, uintptr_t h2) { return h1 <= l2 || h2 <= l1; };
    // Blocks may run in any order when no block writes what another block
    // reads or writes: outputs apart from each other and from the input, or
    // exactly in place over it.
    const bool y_ok = apart(ylo, yhi, alo, ahi) || (static_cast<const void*>(y) == a && incy == inca);
    const bool z_ok = apart(zlo, zhi, alo, ahi) || (static_cast<const void*>(z) == a && incz == inca);
    parallel_ = incy != 0 && incz != 0 && y_ok && z_ok && apart(ylo, yhi, zlo, zhi);
  }

  void run() {
    int64_t k0 = 0;
    if (n_ >= kParallelMin && parallel_ && parallel_width() > 1) {
      auto start = std::chrono::steady_clock::now();
      for (; k0 < kChunk; k0 += kBlock) block(k0, length(k0), true);
      int64_t nanos =
          std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
      int64_t rest = (n_ - kChunk + kChunk - 1) / kChunk;
      if (nanos * rest >= kParallelMinNanos) {
        run_parallel(1);
        k0 = n_;
      }
    }
    for (; k0 < n_; k0 += kBlock) block(k0, length(k0), true);
    if (last_code_) record_status(last_code_);
  }

 private:
  int64_t length(int64_t k0) const { return n_ - k0 < kBlock ? n_ - k0 : kBlock; }

  // Elements [k0, k0 + len): gathered input, results in local blocks, then
  // stored.  Without settle a failing block is left unwritten for a later
  // settling call.
  int block(int64_t k0, int64_t len, bool settle) {
    T in[kBlock];
    const T* p = a_ + k0 * inca_;
    if (inca_ == 1) {
      std::memcpy(in, p, static_cast<size_t>(len) * sizeof(T));
    } else {
      for (int64_t i = 0; i < len; ++i, p += inca_) in[i] = *p;
    }
    T ys[kBlock], zs[kBlock];
    int status = kernel_(in, ys, zs, len);
    if (status) {
      if (!settle) return status;
      settle_block(k0, len, in, ys, zs);
    }
    T* q = y_ + k0 * incy_;
    T* r = z_ + k0 * incz_;
    if (incy_ == 1) std::memcpy(q, ys, static_cast<size_t>(len) * sizeof(T));
    else
      for (int64_t i = 0; i < len; ++i, q += incy_) *q = ys[i];
    if (incz_ == 1) std::memcpy(r, zs, static_cast<size_t>(len) * sizeof(T));
    else
      for (int64_t i = 0; i < len; ++i, r += incz_) *r = zs[i];
    return status;
  }

  void settle_block(int64_t k0, int64_t len, const T* in, T* ys, T* zs) {
    for (int64_t i = 0; i < len; ++i) {
      T s1, s2;
      int32_t code = classic_code(kernel_(in + i, &s1, &s2, 1));
      if (code == CRUX_CLASSIC_STATUS_OK) continue;
      last_code_ = code;
      if (!callback_) continue;
      TrxErrorCallBack cb = current_callback();
      if (!cb) continue;
      _DefTrxErrorContext ctx;
      begin_context(ctx, name_, code, k0 + i);
      ctx.first_arg = static_cast<double>(in[i]);
      ctx.first_result = static_cast<double>(ys[i]);
      ctx.second_result = static_cast<double>(zs[i]);
      cb(&ctx);
      ys[i] = static_cast<T>(ctx.first_result);
      zs[i] = static_cast<T>(ctx.second_result);
    }
  }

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
      classic_call2* call;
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
          jb->failing[item] = mask;
        },
        &j);
    for (int64_t c = 0; c < chunks; ++c)
      for (int b = 0; failing[static_cast<size_t>(c)] && b < kBlocksPerChunk; ++b)
        if (failing[static_cast<size_t>(c)] & (1u << b)) {
          int64_t k0 = (first_chunk + c) * kChunk + b * kBlock;
          block(k0, length(k0), true);
        }
  }

  const char* name_;
  block_kernel2 kernel_;
  int64_t n_;
  const T* a_;
  int64_t inca_;
  T* y_;
  int64_t incy_;
  T* z_;
  int64_t incz_;
  bool callback_;
  bool parallel_ = false;
  int32_t last_code_ = CRUX_CLASSIC_STATUS_OK;
};

template <class T>
void run2(const char* name, const classic_kernels2& kernels, long long n, const T* a, long long inca, T* y,
          long long incy, T* z, long long incz, long long mode, bool contiguous) noexcept {
  if (n <= 0) return;
  if (contiguous) inca = incy = incz = 1;
  classic_call2<T> call(name, accuracy_kernel(kernels, mode), n, a, inca, y, incy, z, incz, mode);
  call.run();
}

}  // namespace driver
}  // namespace crux::core
