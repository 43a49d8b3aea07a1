// Offline accuracy run for the real exponential functors (not part of CI):
// every float argument, and N random double arguments, against a long double
// reference. Reports the largest error in ulps and checks that no status is
// raised inside the finite range.
//
// Build (from the repository root, after building crux_scalar_exp):
//   g++ -std=c++20 -O2 -ffp-contract=off -Isrc -Iplatform/sycl/include \
//     tools/exp/exp_accuracy.cpp src/functions/exp/scalar/exp_s.cpp \
//     src/functions/exp/scalar/exp_d.cpp -o /tmp/exp_accuracy -pthread
//   /tmp/exp_accuracy [double_samples]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "functions/exp/scalar/exp_scalar.hpp"

namespace scalar = veld::crux::vm::detail::gpu::zanth::scalar;

namespace {

// Error of got against ref in ulps of a format with p bits and minimum
// normal exponent emin; overflow thresholds are handled by the caller.
double ulp_error(long double got, long double ref, int p, int emin) {
  if (ref == 0.0L) return got == 0.0L ? 0.0 : 1e30;
  int e;
  std::frexp(static_cast<double>(ref), &e);  // ref = m*2^e, 0.5 <= m < 1
  int ulp_exp = (e - 1) - (p - 1);
  if (e - 1 < emin) ulp_exp = emin - (p - 1);
  return static_cast<double>(std::fabs(got - ref) / std::ldexp(1.0L, ulp_exp));
}

template <class F>
void parallel(F body, int threads) {
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(body, t);
  for (auto& th : pool) th.join();
}

}  // namespace

int main(int argc, char** argv) {
  const long samples = argc > 1 ? std::atol(argv[1]) : 10000000;
  const int threads = static_cast<int>(std::thread::hardware_concurrency());
  using FnS = int (*)(const float*, float*);
  const struct {
    const char* name;
    FnS fn;
  } fs[] = {{"exp_s_ep_gen", scalar::exp_s_ep_gen}, {"exp_s_la_gen", scalar::exp_s_la_gen}};
  for (const auto& f : fs) {
    std::vector<double> worst(threads, 0.0);
    std::vector<uint32_t> where(threads, 0);
    std::vector<long> bad_status(threads, 0);
    parallel(
        [&](int t) {
          for (uint64_t i = static_cast<uint64_t>(t); i < (1ull << 32); i += static_cast<uint64_t>(threads)) {
            const uint32_t u = static_cast<uint32_t>(i);
            float x;
            std::memcpy(&x, &u, 4);
            if (!(x > -103.98f && x < 88.72f)) continue;  // finite, non-zero results
            float y;
            if (f.fn(&x, &y) != 0) ++bad_status[t];
            const double err = ulp_error(y, std::exp(static_cast<long double>(x)), 24, -126);
            if (err > worst[t]) worst[t] = err, where[t] = u;
          }
        },
        threads);
    double w = 0;
    uint32_t at = 0;
    long bad = 0;
    for (int t = 0; t < threads; ++t) {
      bad += bad_status[t];
      if (worst[t] > w) w = worst[t], at = where[t];
    }
    std::printf("%s: every float, max error %.4f ulp at 0x%08X, %ld unexpected statuses\n", f.name, w, at, bad);
  }

  using FnD = int (*)(const double*, double*);
  const struct {
    const char* name;
    FnD fn;
  } fd[] = {{"exp_d_ep_gen", scalar::exp_d_ep_gen},
            {"exp_d_la_gen", scalar::exp_d_la_gen},
            {"exp_d_ha_gen", scalar::exp_d_ha_gen}};
  for (const auto& f : fd) {
    std::vector<double> worst(threads, 0.0), where(threads, 0.0);
    parallel(
        [&](int t) {
          std::mt19937_64 rng(1234 + t);
          std::uniform_real_distribution<double> dist(-708.0, 709.7);
          for (long i = t; i < samples; i += threads) {
            double x = dist(rng);
            if (i % 3 == 0) x = std::ldexp(x / 709.0, -static_cast<int>(rng() % 50));
            double y;
            f.fn(&x, &y);
            const double err = ulp_error(y, std::exp(static_cast<long double>(x)), 53, -1022);
            if (err > worst[t]) worst[t] = err, where[t] = x;
          }
        },
        threads);
    double w = 0, at = 0;
    for (int t = 0; t < threads; ++t)
      if (worst[t] > w) w = worst[t], at = where[t];
    std::printf("%s: %ld random arguments, max error %.4f ulp at %a\n", f.name, samples, w, at);
  }
  return 0;
}
