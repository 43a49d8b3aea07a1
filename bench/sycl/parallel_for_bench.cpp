// parallel_for throughput of a trivial float kernel (y = 2x + 1) against the
// same loop on one thread and against memcpy of the same bytes. Bytes
// processed count the input array once, for all three.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include <sycl/sycl.hpp>

namespace {

struct arrays {
  sycl::queue q{sycl::cpu_selector_v};
  std::size_t n;
  float* x;
  float* y;
  explicit arrays(std::size_t count) : n(count) {
    x = sycl::malloc_device<float>(n, q);
    y = sycl::malloc_device<float>(n, q);
    q.fill(x, 1.5f, n).wait();
    q.fill(y, 0.0f, n).wait();
  }
  ~arrays() {
    sycl::free(x, q);
    sycl::free(y, q);
  }
};

void BM_ParallelFor(benchmark::State& state) {
  arrays a(static_cast<std::size_t>(state.range(0)));
  const float* x = a.x;
  float* y = a.y;
  for (auto _ : state) {
    a.q.parallel_for(sycl::range<1>(a.n), [=](sycl::id<1> i) { y[i] = 2.0f * x[i] + 1.0f; }).wait();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * a.n * sizeof(float)));
}

void BM_SingleThreadLoop(benchmark::State& state) {
  arrays a(static_cast<std::size_t>(state.range(0)));
  const float* x = a.x;
  float* y = a.y;
  for (auto _ : state) {
    for (std::size_t i = 0; i < a.n; ++i) y[i] = 2.0f * x[i] + 1.0f;
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * a.n * sizeof(float)));
}

void BM_Memcpy(benchmark::State& state) {
  arrays a(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::memcpy(a.y, a.x, a.n * sizeof(float));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * a.n * sizeof(float)));
}

}  // namespace

BENCHMARK(BM_ParallelFor)->Arg(1000)->Arg(100000)->Arg(10000000)->UseRealTime();
BENCHMARK(BM_SingleThreadLoop)->Arg(1000)->Arg(100000)->Arg(10000000)->UseRealTime();
BENCHMARK(BM_Memcpy)->Arg(1000)->Arg(100000)->Arg(10000000)->UseRealTime();
