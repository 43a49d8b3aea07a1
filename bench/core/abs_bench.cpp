// vmsAbs_64 / vmdAbs_64 against a plain std::fabs loop at 1e3, 1e5 and 1e7
// elements.  Large calls are shared out over the core library's thread
// pool, so times are wall-clock.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "crux_core.h"

namespace {

template <class T>
struct arrays {
  explicit arrays(size_t n) : a(n), y(n) {
    for (size_t i = 0; i < n; ++i) a[i] = static_cast<T>((i % 2 ? -1.0 : 1.0) * (1.0 + static_cast<double>(i % 977)));
  }
  std::vector<T> a, y;
};

template <class T>
void report(benchmark::State& state, size_t n) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(2 * n * sizeof(T)));
}

template <class T>
void BM_FabsLoop(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  arrays<T> d(n);
  for (auto _ : state) {
    T* __restrict y = d.y.data();
    const T* __restrict a = d.a.data();
    for (size_t i = 0; i < n; ++i) y[i] = std::fabs(a[i]);
    benchmark::DoNotOptimize(d.y.data());
    benchmark::ClobberMemory();
  }
  report<T>(state, n);
}

void BM_vmsAbs(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  arrays<float> d(n);
  for (auto _ : state) {
    vmsAbs_64(static_cast<long long>(n), d.a.data(), d.y.data(), CRUX_CLASSIC_HA);
    benchmark::ClobberMemory();
  }
  report<float>(state, n);
}

void BM_vmdAbs(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  arrays<double> d(n);
  for (auto _ : state) {
    vmdAbs_64(static_cast<long long>(n), d.a.data(), d.y.data(), CRUX_CLASSIC_HA);
    benchmark::ClobberMemory();
  }
  report<double>(state, n);
}

#define CRUX_SIZES Arg(1000)->Arg(100000)->Arg(10000000)->UseRealTime()
BENCHMARK_TEMPLATE(BM_FabsLoop, float)->CRUX_SIZES;
BENCHMARK(BM_vmsAbs)->CRUX_SIZES;
BENCHMARK_TEMPLATE(BM_FabsLoop, double)->CRUX_SIZES;
BENCHMARK(BM_vmdAbs)->CRUX_SIZES;

}  // namespace
