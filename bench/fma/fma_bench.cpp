// fma throughput, one call over n elements per iteration (bytes: three
// inputs and one output):
//   BM_fma_<t>/cpu_queue   detail::fma on a CPU queue (the host loops, on the
//                          calling thread)
//   BM_fma_<t>/gpu_queue   detail::fma on an emulated GPU (kernels; set
//                          CRUX_SYCL_EMULATED_GPUS=0x8086:0xe211:fp64)
//   BM_fma_<t>/plain_loop  a loop of std::fma (complex: the same formula)
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

#include <sycl/sycl.hpp>

#include <veld/crux/vm.hpp>

#include "functions/fma/fma.hpp"

namespace {

namespace detail = veld::crux::vm::detail;
using cf = std::complex<float>;
using cd = std::complex<double>;

template <class T>
T random_value(std::mt19937_64& g) {
  std::uniform_real_distribution<double> d(-1e3, 1e3);
  if constexpr (std::is_same_v<T, cf> || std::is_same_v<T, cd>) {
    using P = typename T::value_type;
    return T(P(d(g)), P(d(g)));
  } else {
    return T(d(g));
  }
}

template <class T>
struct data {
  std::vector<T> a, b, c, y;
  explicit data(std::size_t n) : a(n), b(n), c(n), y(n) {
    std::mt19937_64 g(42);
    for (std::size_t i = 0; i < n; ++i) {
      a[i] = random_value<T>(g);
      b[i] = random_value<T>(g);
      c[i] = random_value<T>(g);
    }
  }
};

template <class T>
void plain(const T* a, const T* b, const T* c, T* y, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if constexpr (std::is_same_v<T, cf> || std::is_same_v<T, cd>) {
      const double ar = a[i].real(), ai = a[i].imag(), br = b[i].real(), bi = b[i].imag();
      y[i] = T(typename T::value_type((ar * br - ai * bi) + double(c[i].real())),
               typename T::value_type((ai * br + ar * bi) + double(c[i].imag())));
    } else {
      y[i] = std::fma(a[i], b[i], c[i]);
    }
  }
}

template <class T>
void run_queue(benchmark::State& state, sycl::queue q) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  data<T> d(n);
  T* a = sycl::malloc_shared<T>(n, q);
  T* b = sycl::malloc_shared<T>(n, q);
  T* c = sycl::malloc_shared<T>(n, q);
  T* y = sycl::malloc_shared<T>(n, q);
  std::copy(d.a.begin(), d.a.end(), a);
  std::copy(d.b.begin(), d.b.end(), b);
  std::copy(d.c.begin(), d.c.end(), c);
  for (auto _ : state) {
    detail::fma(q, std::int64_t(n), a, b, c, y).wait();
    benchmark::DoNotOptimize(y);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(4 * n * sizeof(T)));
  sycl::free(a, q);
  sycl::free(b, q);
  sycl::free(c, q);
  sycl::free(y, q);
}

template <class T>
void BM_cpu_queue(benchmark::State& state) {
  run_queue<T>(state, sycl::queue(sycl::cpu_selector_v));
}

template <class T>
void BM_gpu_queue(benchmark::State& state) {
  try {
    run_queue<T>(state, sycl::queue(sycl::gpu_selector_v));
  } catch (const sycl::exception& e) {
    state.SkipWithError(e.what());
  }
}

template <class T>
void BM_plain_loop(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  data<T> d(n);
  for (auto _ : state) {
    plain(d.a.data(), d.b.data(), d.c.data(), d.y.data(), n);
    benchmark::DoNotOptimize(d.y.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(4 * n * sizeof(T)));
}

#define CRUX_FMA_BENCH(T, t)                                                       \
  BENCHMARK(BM_cpu_queue<T>)->Name("BM_fma_" #t "/cpu_queue")->Arg(1 << 20);      \
  BENCHMARK(BM_gpu_queue<T>)->Name("BM_fma_" #t "/gpu_queue")->Arg(1 << 20);      \
  BENCHMARK(BM_plain_loop<T>)->Name("BM_fma_" #t "/plain_loop")->Arg(1 << 20);

CRUX_FMA_BENCH(float, s)
CRUX_FMA_BENCH(double, d)
CRUX_FMA_BENCH(cf, c)
CRUX_FMA_BENCH(cd, z)

}  // namespace
