// Division's edge tables through the public API: a CPU queue (host classic
// path; half by its kernels in cyclic slice mode) and an emulated GPU
// (kernels), every accuracy: the functors' bits and statuses everywhere.
#include <limits>

#include "common/v21_edges.hpp"
#include "functions/div/scalar/div_scalar.hpp"

namespace {

namespace vm = veld::crux::vm;
namespace scalar = vm::detail::gpu::zanth::scalar;
using v21_edges::Table;
using v21_edges::mode;

template <class T>
sycl::event div_call(sycl::queue& q, sycl::span<const T> a, veld::crux::slice sa, sycl::span<const T> b,
                     veld::crux::slice sb, sycl::span<T> y, veld::crux::slice sy, const std::vector<sycl::event>& d,
                     mode m, const vm::detail::error_handler<T>& eh) {
  return vm::div(q, a, sa, b, sb, y, sy, d, m, eh);
}

template <class T>
std::vector<std::pair<T, T>> real_pairs() {
  const T inf = std::numeric_limits<T>::infinity(), nan = std::numeric_limits<T>::quiet_NaN();
  const T big = std::numeric_limits<T>::max(), tiny = std::numeric_limits<T>::denorm_min();
  return {{T(1), T(0)},   {T(1), -T(0)}, {T(0), T(0)},   {nan, T(0)},   {T(-0.0), T(2)}, {T(0), T(-2)},
          {T(1), tiny},   {big, T(0.5)}, {T(1), inf},    {inf, inf},    {T(1), nan},     {T(7), T(3)},
          {T(-5), T(9)},  {tiny, T(3)},  {big, big},     {T(1), big}};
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
  return {{C(1, 2), C(3, 4)},      {C(0, 0), C(0, 0)},     {C(1, 2), C(0, 0)},       {C(1, 0), C(-0.0, 0)},
          {C(inf, 0), C(1, 2)},    {C(1, 2), C(inf, 0)},   {C(nan, 1), C(1, 2)},     {C(inf, nan), C(1, 0)},
          {C(big, big), C(0.5, 0.5)}, {C(1, 2), C(tiny, 0)}, {C(big, 2), C(tiny, 0)}, {C(3, 1), C(0, 2)},
          {C(1, 1), C(big, big)},  {C(tiny, tiny), C(tiny, tiny)}, {C(-0.0, -0.0), C(1, 2)},
          {C(big, big), C(inf, inf)}};
}

TEST(DivEdges, EveryTypeEverywhere) {
  v21_edges::run_everywhere(Table<sycl::half>{"div h", &div_call<sycl::half>, half_pairs(),
                                              scalar::div_h_ep_gen_fp32cast, scalar::div_h_la_gen_fp32cast,
                                              scalar::div_h_ha_gen_fp32cast});
  v21_edges::run_everywhere(Table<float>{"div s", &div_call<float>, real_pairs<float>(), scalar::div_s_ep_gen,
                                         scalar::div_s_la_gen, scalar::div_s_ha_fp64only});
  v21_edges::run_everywhere(Table<double>{"div d", &div_call<double>, real_pairs<double>(), scalar::div_d_ep_gen,
                                          scalar::div_d_la_gen, scalar::div_d_ha_gen});
  v21_edges::run_everywhere(Table<std::complex<float>>{"div c", &div_call<std::complex<float>>,
                                                       complex_pairs<float>(), scalar::div_c_ep_gen,
                                                       scalar::div_c_la_gen, scalar::div_c_ha_gen});
  v21_edges::run_everywhere(Table<std::complex<double>>{"div z", &div_call<std::complex<double>>,
                                                        complex_pairs<double>(), scalar::div_z_ep_gen,
                                                        scalar::div_z_la_gen, scalar::div_z_ha_gen});
}

}  // namespace
