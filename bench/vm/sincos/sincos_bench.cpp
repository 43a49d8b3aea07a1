// Sine-cosine throughput.
//
//   BM_core_sincos / BM_sleef_sincos   one thread: the core stand-in's
//       vm<t>SinCos_64 (run with CRUX_CORE_THREADS=1 for the one-core
//       comparison) against SLEEF's Sleef_sincos{f16,d8}_u10avx512f (u35 for
//       ep) over the same arguments, |x| < 1e4;
//   BM_core_abs                        the abs path's bytes per second (two
//       arrays per element, sincos has three) at the same count;
//   BM_api_sincos                      the public overloads on a CPU queue
//       (host classic path) and on an emulated GPU (kernels; the runtime
//       needs CRUX_SYCL_EMULATED_GPUS, e.g. 0x8086:0xe211:fp64).
// Bytes per second count every array an element touches (a, y, z).
#include <benchmark/benchmark.h>
#include <immintrin.h>
#include <sleef.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <sycl/sycl.hpp>

#include <veld/crux/vm.hpp>

#include "crux_core.h"

namespace {

namespace vm = veld::crux::vm;

template <class T>
std::vector<T> arguments(std::size_t n) {
  std::mt19937_64 g(7);
  std::uniform_real_distribution<double> u(-1e4, 1e4);
  std::vector<T> a(n);
  for (auto& x : a) x = static_cast<T>(u(g));
  return a;
}

long long classic_mode(int acc) { return acc == 0 ? CRUX_CLASSIC_EP : acc == 1 ? CRUX_CLASSIC_LA : CRUX_CLASSIC_HA; }

void report(benchmark::State& state, std::size_t n, std::size_t bytes_per_element) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n * bytes_per_element));
}

template <class T>
void BM_core_sincos(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const auto a = arguments<T>(n);
  std::vector<T> y(n), z(n);
  const long long m = classic_mode(static_cast<int>(state.range(1)));
  for (auto _ : state) {
    if constexpr (sizeof(T) == 4) vmsSinCos_64(static_cast<long long>(n), a.data(), y.data(), z.data(), m);
    else vmdSinCos_64(static_cast<long long>(n), a.data(), y.data(), z.data(), m);
    benchmark::ClobberMemory();
  }
  report(state, n, 3 * sizeof(T));
}

template <class T>
void BM_sleef_sincos(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  auto a = arguments<T>(n);
  std::vector<T> y(n), z(n);
  const bool u35 = state.range(1) == 0;
  for (auto _ : state) {
    if constexpr (sizeof(T) == 4) {
      for (std::size_t i = 0; i + 16 <= n; i += 16) {
        const __m512 x = _mm512_loadu_ps(a.data() + i);
        const Sleef___m512_2 r = u35 ? Sleef_sincosf16_u35avx512f(x) : Sleef_sincosf16_u10avx512f(x);
        _mm512_storeu_ps(y.data() + i, r.x);
        _mm512_storeu_ps(z.data() + i, r.y);
      }
    } else {
      for (std::size_t i = 0; i + 8 <= n; i += 8) {
        const __m512d x = _mm512_loadu_pd(a.data() + i);
        const Sleef___m512d_2 r = u35 ? Sleef_sincosd8_u35avx512f(x) : Sleef_sincosd8_u10avx512f(x);
        _mm512_storeu_pd(y.data() + i, r.x);
        _mm512_storeu_pd(z.data() + i, r.y);
      }
    }
    benchmark::ClobberMemory();
  }
  report(state, n, 3 * sizeof(T));
}

template <class T>
void BM_core_abs(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const auto a = arguments<T>(n);
  std::vector<T> y(n);
  for (auto _ : state) {
    if constexpr (sizeof(T) == 4) vmsAbs_64(static_cast<long long>(n), a.data(), y.data(), CRUX_CLASSIC_HA);
    else vmdAbs_64(static_cast<long long>(n), a.data(), y.data(), CRUX_CLASSIC_HA);
    benchmark::ClobberMemory();
  }
  report(state, n, 2 * sizeof(T));
}

// range(2): 0 a CPU queue, 1 an emulated GPU.
template <class T>
void BM_api_sincos(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const vm::enums::mode acc = state.range(1) == 0 ? vm::enums::mode::ep
                              : state.range(1) == 1 ? vm::enums::mode::la
                                                    : vm::enums::mode::ha;
  sycl::queue q = state.range(2) == 0 ? sycl::queue(sycl::device::get_devices(sycl::info::device_type::cpu).at(0))
                                      : sycl::queue(sycl::device::get_devices(sycl::info::device_type::gpu).at(0));
  const auto host = arguments<T>(n);
  T* a = sycl::malloc_shared<T>(n, q);
  T* y = sycl::malloc_shared<T>(n, q);
  T* z = sycl::malloc_shared<T>(n, q);
  std::copy(host.begin(), host.end(), a);
  for (auto _ : state) vm::sincos(q, static_cast<std::int64_t>(n), a, y, z, {}, acc).wait();
  report(state, n, 3 * sizeof(T));
  sycl::free(a, q);
  sycl::free(y, q);
  sycl::free(z, q);
}

// Accuracy: 0 ep, 1 la, 2 ha.
void one_core(benchmark::internal::Benchmark* b) {
  for (int acc : {0, 1, 2}) b->Args({100000, acc});
}
void sleef_args(benchmark::internal::Benchmark* b) {
  b->Args({100000, 0});
  b->Args({100000, 1});
}
void big(benchmark::internal::Benchmark* b) {
  for (int acc : {0, 1, 2}) b->Args({10000000, acc});
}
void api(benchmark::internal::Benchmark* b) {
  for (int where : {0, 1})
    for (int acc : {1, 2}) b->Args({1000000, acc, where});
}

BENCHMARK(BM_core_sincos<float>)->Apply(one_core)->Apply(big)->UseRealTime();
BENCHMARK(BM_core_sincos<double>)->Apply(one_core)->Apply(big)->UseRealTime();
BENCHMARK(BM_sleef_sincos<float>)->Apply(sleef_args);
BENCHMARK(BM_sleef_sincos<double>)->Apply(sleef_args);
BENCHMARK(BM_core_abs<float>)->Args({10000000})->UseRealTime();
BENCHMARK(BM_core_abs<double>)->Args({10000000})->UseRealTime();
BENCHMARK(BM_api_sincos<float>)->Apply(api)->UseRealTime();
BENCHMARK(BM_api_sincos<double>)->Apply(api)->UseRealTime();

}  // namespace
