// Multiplication's edge tables through the public API: a CPU queue (host
// classic path; half by its kernels in cyclic slice mode) and an emulated
// GPU (kernels; complex ha runs the table-free functors there, the gen ones
// on the host path), every accuracy: the functors' bits and statuses
// everywhere.
#include <limits>

#include "common/v21_edges.hpp"
#include "functions/mul/scalar/mul_scalar.hpp"

namespace {

namespace vm = veld::crux::vm;
namespace scalar = vm::detail::gpu::zanth::scalar;
using v21_edges::Table;
using v21_edges::mode;

template <class T>
sycl::event mul_call(sycl::queue& q, sycl::span<const T> a, veld::crux::slice sa, sycl::span<const T> b,
                     veld::crux::slice sb, sycl::span<T> y, veld::crux::slice sy, const std::vector<sycl::event>& d,
                     mode m, const vm::detail::error_handler<T>& eh) {
  return vm::mul(q, a, sa, b, sb, y, sy, d, m, eh);
}

template <class T>
std::vector<std::pair<T, T>> real_pairs() {
  const T inf = std::numeric_limits<T>::infinity(), nan = std::numeric_limits<T>::quiet_NaN();
  const T big = std::numeric_limits<T>::max(), tiny = std::numeric_limits<T>::denorm_min();
  return {{T(-0.0), T(3)}, {T(2), T(-0.0)}, {inf, T(0)}, {big, big}, {tiny, T(-0.5)}, {tiny, tiny},
          {T(7), T(3)},    {nan, T(1)},     {-inf, T(2)}, {T(1.5), T(-2.5)}};
}

std::vector<std::pair<sycl::half, sycl::half>> half_pairs() {
  std::vector<std::pair<sycl::half, sycl::half>> v;
  for (const auto& p : real_pairs<float>()) v.push_back({sycl::half(p.first), sycl::half(p.second)});
  return v;
}

template <class R>
std::vector<std::pair<std::complex<R>, std::complex<R>>> complex_pairs() {
  using C = std::complex<R>;
  const R inf = std::numeric_limits<R>::infinity(), nan = std::numeric_limits<R>::quiet_NaN();
  const R big = std::numeric_limits<R>::max() / 2, tiny = std::numeric_limits<R>::denorm_min();
  return {{C(1, 2), C(3, 4)},       {C(inf, 0), C(0, 1)},  {C(0, 0), C(inf, 1)},   {C(inf, inf), C(1, 1)},
          {C(1, 1), C(inf, nan)},   {C(big, big), C(big, big)}, {C(big, 2), C(4, 0)}, {C(tiny, tiny), C(0.5, 0.5)},
          {C(-0.0, 0), C(1, 0)},    {C(1, -0.0), C(0, -1)}, {C(nan, 1), C(2, 3)},  {C(tiny, 1), C(big, 1)}};
}

TEST(MulEdges, EveryTypeEverywhere) {
  v21_edges::run_everywhere(Table<sycl::half>{"mul h", &mul_call<sycl::half>, half_pairs(),
                                              scalar::mul_h_ep_gen_fp32cast, scalar::mul_h_la_gen_fp32cast,
                                              scalar::mul_h_ha_gen_fp32cast});
  v21_edges::run_everywhere(Table<float>{"mul s", &mul_call<float>, real_pairs<float>(), scalar::mul_s_ep_gen,
                                         scalar::mul_s_la_gen, scalar::mul_s_ha_gen});
  v21_edges::run_everywhere(Table<double>{"mul d", &mul_call<double>, real_pairs<double>(), scalar::mul_d_ep_gen,
                                          scalar::mul_d_la_gen, scalar::mul_d_ha_gen});
  v21_edges::run_everywhere(Table<std::complex<float>>{"mul c", &mul_call<std::complex<float>>,
                                                       complex_pairs<float>(), scalar::mul_c_ep_gen,
                                                       scalar::mul_c_la_gen, scalar::mul_c_ha_gen,
                                                       scalar::mul_c_ha_nolut});
  v21_edges::run_everywhere(Table<std::complex<double>>{"mul z", &mul_call<std::complex<double>>,
                                                        complex_pairs<double>(), scalar::mul_z_ep_gen,
                                                        scalar::mul_z_la_gen, scalar::mul_z_ha_gen,
                                                        scalar::mul_z_ha_nolut});
}

}  // namespace
