// Checks of the power functions' scalar methods that run outside CI.
//
//   pow_checks   every pow functor (half, float, double; bodies and main
//                passes) over every pair of a list of special, boundary,
//                subnormal, huge and near-overflow operands of both signs,
//                plus random bit patterns; built as crux_pow_checks_ubsan
//                with -fsanitize=undefined,float-cast-overflow and no recovery, so any undefined
//                operation (signed overflow, an out-of-range conversion or
//                shift) stops the run.  It also checks that each main pass,
//                where it claims an element, stores the body's bits.
// Build: cmake --build build --target crux_pow_checks crux_pow_checks_ubsan
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "functions/pow/scalar/pow_bodies.hpp"

namespace impl = veld::crux::vm::detail::gpu::zanth::scalar::impl;

namespace {

long failures = 0;

template <class T>
bool same(T x, T y) {
  return std::memcmp(&x, &y, sizeof(T)) == 0;
}

template <auto Body, class T>
void run_pairs(const char* name, const std::vector<T>& values) {
  long pairs = 0;
  for (T a : values)
    for (T b : values) {
      T y, m;
      const int st = Body(&a, &b, &y);
      const int flag = impl::main_pass<Body>::run(&a, &b, &m);
      (void)st;
      if (flag == 0 && !same(m, y)) {
        if (failures++ < 20) std::printf("%s: main pass differs at (%a, %a)\n", name, double(a), double(b));
      }
      ++pairs;
    }
  std::printf("%-28s %ld pairs\n", name, pairs);
}

template <class T, class U>
std::vector<T> operands(std::mt19937_64& rng) {
  const T inf = std::numeric_limits<T>::infinity();
  const T big = std::numeric_limits<T>::max(), tiny = std::numeric_limits<T>::min();
  const T den = std::numeric_limits<T>::denorm_min();
  std::vector<T> v = {T(0), T(1), T(2), T(3), T(0.5), T(10), T(1e-3), T(0.999), T(1.001), inf, big, tiny, den,
                      T(tiny / 2), T(big / 2), std::numeric_limits<T>::quiet_NaN(),
                      std::numeric_limits<T>::signaling_NaN(), T(127), T(128), T(149), T(150), T(1022), T(1023),
                      T(1024), T(1074), T(1075), T(16777216.0), T(16777217.0), T(9007199254740992.0),
                      T(125.75), T(87.3), T(708.39), T(1e30), T(1e-30), T(0x1p-60), T(1.0000001), T(0.9999999)};
  const std::size_t n = v.size();
  for (std::size_t i = 0; i < n; ++i) v.push_back(-v[i]);
  for (int i = 0; i < 200; ++i) {
    U u = static_cast<U>(rng());
    T x;
    std::memcpy(&x, &u, sizeof(T));
    v.push_back(x);
  }
  return v;
}

std::vector<sycl::half> half_operands(std::mt19937_64& rng) {
  std::vector<sycl::half> v;
  const uint16_t special[] = {0x0000, 0x0001, 0x03FF, 0x0400, 0x3C00, 0x4000, 0x7BFF, 0x7C00, 0x7E00, 0x7D00,
                              0x3800, 0x4C00, 0x4B80, 0x6800, 0x1400};
  for (uint16_t u : special) {
    sycl::half h;
    std::memcpy(&h, &u, 2);
    v.push_back(h);
    const uint16_t n = u | 0x8000;
    std::memcpy(&h, &n, 2);
    v.push_back(h);
  }
  for (int i = 0; i < 100; ++i) {
    const uint16_t u = static_cast<uint16_t>(rng());
    sycl::half h;
    std::memcpy(&h, &u, 2);
    v.push_back(h);
  }
  return v;
}

}  // namespace

int main() {
  std::mt19937_64 rng(18);
  const auto h = half_operands(rng);
  const auto f = operands<float, uint32_t>(rng);
  const auto d = operands<double, uint64_t>(rng);
  run_pairs<&impl::pow_h_ep_gen_fp32cast_body>("pow_h_ep_gen_fp32cast", h);
  run_pairs<&impl::pow_h_la_gen_fp32cast_body>("pow_h_la_gen_fp32cast", h);
  run_pairs<&impl::pow_h_ha_gen_fp32cast_body>("pow_h_ha_gen_fp32cast", h);
  run_pairs<&impl::pow_s_ep_gen_body>("pow_s_ep_gen", f);
  run_pairs<&impl::pow_s_la_gen_body>("pow_s_la_gen", f);
  run_pairs<&impl::pow_s_la_nolut_body>("pow_s_la_nolut", f);
  run_pairs<&impl::pow_s_ha_fp64only_body>("pow_s_ha_fp64only", f);
  run_pairs<&impl::pow_s_ha_nolut_body>("pow_s_ha_nolut", f);
  run_pairs<&impl::pow_d_ep_gen_body>("pow_d_ep_gen", d);
  run_pairs<&impl::pow_d_ep_nolut_body>("pow_d_ep_nolut", d);
  run_pairs<&impl::pow_d_la_gen_body>("pow_d_la_gen", d);
  run_pairs<&impl::pow_d_la_nolut_body>("pow_d_la_nolut", d);
  run_pairs<&impl::pow_d_ha_gen_body>("pow_d_ha_gen", d);
  run_pairs<&impl::pow_d_ha_nolut_body>("pow_d_ha_nolut", d);
  std::printf("%s\n", failures == 0 ? "all main passes agree with their bodies" : "MAIN PASS MISMATCHES");
  return failures == 0 ? 0 : 1;
}
