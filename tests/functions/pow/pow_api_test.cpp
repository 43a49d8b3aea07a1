// pow through its public overloads: which variant the engine runs on a GPU
// with double support, a CPU queue and a CPU queue in cyclic slice mode; the
// special-value table on each; statuses and fix-ups; the argument forms;
// complex power on the host; the OpenMP entries.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <crux_omptarget_test.h>
#include <veld/crux/vm.hpp>

#include "dispatch/dispatch.hpp"
#include "functions/pow/pow.hpp"
#include "functions/pow/scalar/pow_scalar.hpp"
#include "common/emulated_devices.hpp"
#include "common/omp_entries.hpp"

extern "C" {
void crux_vm_vspow_omp_offload_lp64(std::int32_t n, const float* a, const float* b, float* y, void* interop);
void crux_vm_vmspowi_omp_offload_lp64(std::int32_t n, const float* a, std::int32_t inca, const float* b,
                                      std::int32_t incb, float* y, std::int32_t incy, std::int64_t mode,
                                      void* interop);
void crux_vm_vzpow_omp_offload_ilp64(std::int64_t n, const std::complex<double>* a, const std::complex<double>* b,
                                     std::complex<double>* y, void* interop);
}

namespace {

namespace vm = veld::crux::vm;
namespace detail = vm::detail;
namespace scalar = detail::gpu::zanth::scalar;
using mode = vm::enums::mode;
using status = vm::enums::status;

template <class T>
bool same_bits(T x, T y) {
  return std::memcmp(&x, &y, sizeof(T)) == 0 || (std::isnan(x) && std::isnan(y));
}

// The three places a call can run: a GPU with double support (kernels,
// nolut first), a CPU queue (host classic path), a CPU queue in cyclic
// slice mode (gen and fp64only kernels).
enum class Where { gpu, cpu, cpu_cyclic };
const Where kWhere[] = {Where::gpu, Where::cpu, Where::cpu_cyclic};
const char* name_of(Where w) { return w == Where::gpu ? "gpu" : w == Where::cpu ? "cpu" : "cpu cyclic"; }

sycl::queue queue_of(Where w) { return w == Where::gpu ? vm_test::pyxis_queue() : vm_test::cpu_queue(); }

// y = pow(a, b) elementwise with a status array.
template <class T>
std::vector<T> run(Where w, const std::vector<T>& a, const std::vector<T>& b, mode acc, std::vector<status>* st) {
  sycl::queue q = queue_of(w);
  const std::int64_t n = static_cast<std::int64_t>(a.size());
  std::vector<T> y(a.size(), T(7));
  std::vector<status> s(a.size(), status(0));
  const detail::error_handler<T> eh(s.data(), n, status(0), T{}, false);
  if (w == Where::cpu_cyclic) {
    // Cyclic slices pair every element of the one input with every element
    // of the other: one-element slices give the elementwise pairs.
    for (std::int64_t i = 0; i < n; ++i) {
      const veld::crux::slice one{i, 1, 1};
      vm::pow(q, a.data(), one, b.data(), one, y.data(), one, {}, acc | mode::slice_cyclic,
              detail::error_handler<T>(s.data() + i, 1, status(0), T{}, false))
          .wait();
    }
  } else {
    vm::pow(q, n, a.data(), b.data(), y.data(), {}, acc, eh).wait();
  }
  if (st) *st = s;
  return y;
}

constexpr float kInfF = std::numeric_limits<float>::infinity();
constexpr double kInfD = std::numeric_limits<double>::infinity();

template <class T>
struct Special {
  T a, b, y;
  int status;
};

// The IEEE rules of the power function, shared by every accuracy, place and
// precision (NaN rows compare as any NaN).
template <class T>
std::vector<Special<T>> special_table() {
  const T inf = std::numeric_limits<T>::infinity(), nan = std::numeric_limits<T>::quiet_NaN();
  return {
      {nan, 0, 1, 0},       {-inf, -0.0, 1, 0},  {1, nan, 1, 0},       {1, -inf, 1, 0},      {nan, 2, nan, 0},
      {2, nan, nan, 0},     {-1, nan, nan, 0},   {0, -3, inf, 1},      {-0.0, -3, -inf, 1},  {-0.0, -2, inf, 1},
      {0, -inf, inf, 1},    {-0.0, 3, -0.0, 0},  {-0.0, 2, 0, 0},      {0, inf, 0, 0},       {-1, inf, 1, 0},
      {-1, -inf, 1, 0},     {0.5, -inf, inf, 0}, {2, -inf, 0, 0},      {0.5, inf, 0, 0},     {2, inf, inf, 0},
      {-inf, -3, -0.0, 0},  {-inf, -2, 0, 0},    {-inf, 3, -inf, 0},   {-inf, 2, inf, 0},    {inf, -1, 0, 0},
      {inf, 0.5, inf, 0},   {-2, 0.5, nan, 1},   {-1, 0.5, nan, 1},    {-2, 3, -8, 0},       {-1, 3, -1, 0},
      {-1, 4, 1, 0},        {2, 10, 1024, 0},    {-2, 5000, inf, 4},   {-2, 5001, -inf, 4},  {4, 0.5, 2, 0},
  };
}

template <class T>
void expect_special_table(mode acc) {
  const auto rows = special_table<T>();
  std::vector<T> a, b;
  for (const auto& r : rows) {
    a.push_back(r.a);
    b.push_back(r.b);
  }
  for (Where w : kWhere) {
    std::vector<status> st;
    const std::vector<T> y = run<T>(w, a, b, acc, &st);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const bool approx = rows[i].y == 1024 || rows[i].y == 2 || rows[i].y == -8;  // ep carries its error
      if (approx)
        EXPECT_NEAR(y[i], rows[i].y, std::fabs(rows[i].y) * 2e-4) << name_of(w) << " row " << i;
      else
        EXPECT_TRUE(same_bits(y[i], rows[i].y)) << name_of(w) << " row " << i << ": " << y[i];
      EXPECT_EQ(static_cast<int>(st[i]), rows[i].status) << name_of(w) << " row " << i;
    }
  }
}

TEST(PowTable, TwentySixKeysWithTheirEntries) {
  namespace cpu = detail::cpu::zanth;
  namespace gpu = detail::gpu::zanth;
  using entry_fn = sycl::event (*)(const detail::input::vxx&, detail::TuningInfo);
  struct Row {
    std::uint64_t key;
    entry_fn f;
  };
  const Row rows[] = {
      {0x400008011, &cpu::pow_s_ep_classic},  {0x400008012, &cpu::pow_s_la_classic},
      {0x400008014, &cpu::pow_s_ha_classic},  {0x800008011, &cpu::pow_d_ep_classic},
      {0x800008012, &cpu::pow_d_la_classic},  {0x800008014, &cpu::pow_d_ha_classic},
      {0x1000008011, &cpu::pow_c_ep_classic}, {0x1000008012, &cpu::pow_c_la_classic},
      {0x1000008014, &cpu::pow_c_ha_classic}, {0x1800008011, &cpu::pow_z_ep_classic},
      {0x1800008012, &cpu::pow_z_la_classic}, {0x1800008014, &cpu::pow_z_ha_classic},
      {0x100001121, &gpu::pow_h_ep_gen_fp32cast}, {0x100001122, &gpu::pow_h_la_gen_fp32cast},
      {0x100001124, &gpu::pow_h_ha_gen_fp32cast}, {0x400000121, &gpu::pow_s_ep_gen},
      {0x400000122, &gpu::pow_s_la_gen},      {0x400000422, &gpu::pow_s_la_nolut},
      {0x400000824, &gpu::pow_s_ha_fp64only}, {0x400000424, &gpu::pow_s_ha_nolut},
      {0x800000121, &gpu::pow_d_ep_gen},      {0x800000421, &gpu::pow_d_ep_nolut},
      {0x800000122, &gpu::pow_d_la_gen},      {0x800000422, &gpu::pow_d_la_nolut},
      {0x800000124, &gpu::pow_d_ha_gen},      {0x800000424, &gpu::pow_d_ha_nolut},
  };
  const detail::dispatch_table& t = detail::pow_dispatch_table();
  EXPECT_EQ(t.size(), 26u);
  for (const Row& r : rows) {
    auto it = t.find(detail::enums::dispatch_flags(r.key));
    ASSERT_NE(it, t.end()) << std::hex << r.key;
    ASSERT_NE(it->second.target<entry_fn>(), nullptr);
    EXPECT_EQ(*it->second.target<entry_fn>(), r.f) << std::hex << r.key;
  }
}

TEST(PowApi, SpecialValuesEverywhere) {
  for (mode acc : {mode::ep, mode::la, mode::ha}) {
    expect_special_table<float>(acc);
    expect_special_table<double>(acc);
  }
}

// Inputs on which the variants differ in the last place tell which one ran.
TEST(PowApi, TheEngineRunsTheExpectedVariant) {
  const std::vector<float> a{2.0f, 3.40282347e38f}, b{1.0f, 0.5f};
  auto expect_functor = [&](Where w, mode acc, int (*fn)(const float*, const float*, float*)) {
    const std::vector<float> y = run<float>(w, a, b, acc, nullptr);
    for (std::size_t i = 0; i < a.size(); ++i) {
      float r;
      fn(&a[i], &b[i], &r);
      EXPECT_TRUE(same_bits(y[i], r)) << name_of(w) << " element " << i;
    }
  };
  // Float la: nolut on the GPU (2^1 = 2 exactly), gen on the CPU paths (2.00000024).
  expect_functor(Where::gpu, mode::la, scalar::pow_s_la_nolut);
  expect_functor(Where::cpu, mode::la, scalar::pow_s_la_gen);
  expect_functor(Where::cpu_cyclic, mode::la, scalar::pow_s_la_gen);
  EXPECT_EQ(run<float>(Where::gpu, a, b, mode::la, nullptr)[0], 2.0f);
  EXPECT_EQ(run<float>(Where::cpu_cyclic, a, b, mode::la, nullptr)[0], 2.00000024f);
  // Double ep: nolut on the GPU (2^3 = 8), gen in cyclic mode (7.999999942715841).
  const std::vector<double> da{2.0}, db{3.0};
  EXPECT_EQ(run<double>(Where::gpu, da, db, mode::ep, nullptr)[0], 8.0);
  EXPECT_EQ(run<double>(Where::cpu_cyclic, da, db, mode::ep, nullptr)[0], 7.999999942715841);
  EXPECT_EQ(run<double>(Where::cpu, da, db, mode::ep, nullptr)[0], 7.999999942715841);
  // Double ha: nolut on the GPU gives 1.0000000000000001e-307 for 10^-307, gen 1e-307.
  const std::vector<double> ta{10.0}, tb{-307.0};
  EXPECT_EQ(run<double>(Where::gpu, ta, tb, mode::ha, nullptr)[0], 1.0000000000000001e-307);
  EXPECT_EQ(run<double>(Where::cpu_cyclic, ta, tb, mode::ha, nullptr)[0], 1e-307);
  // An accuracy field other than ep and la selects ha.
  EXPECT_EQ(run<double>(Where::gpu, ta, tb, mode(0x3), nullptr)[0], 1.0000000000000001e-307);
}

TEST(PowApi, FloatLaAndHaReportUnderflowToZero) {
  const std::vector<float> a{2.0f, 2.0f, -2.0f}, b{-151.0f, -149.0f, -151.0f};
  for (Where w : kWhere)
    for (mode acc : {mode::la, mode::ha}) {
      std::vector<status> st;
      const auto y = run<float>(w, a, b, acc, &st);
      EXPECT_TRUE(same_bits(y[0], 0.0f)) << name_of(w);
      EXPECT_EQ(y[1], std::numeric_limits<float>::denorm_min()) << name_of(w);
      EXPECT_TRUE(same_bits(y[2], -0.0f)) << name_of(w);
      EXPECT_EQ(st, (std::vector<status>{status(0x8), status(0), status(0x8)})) << name_of(w);
    }
}

TEST(PowApi, HalfOnEveryDeviceWithKernels) {
  const std::vector<sycl::half> a{sycl::half(2.0f), sycl::half(-2.0f), sycl::half(0.0f), sycl::half(3.0f)};
  const std::vector<sycl::half> b{sycl::half(16.0f), sycl::half(15.0f), sycl::half(-1.0f), sycl::half(1.0f)};
  for (Where w : kWhere) {
    std::vector<status> st;
    const auto y = run<sycl::half>(w, a, b, mode::ha, &st);
    EXPECT_EQ(float(y[0]), kInfF) << name_of(w);
    EXPECT_EQ(float(y[1]), -32768.0f) << name_of(w);
    EXPECT_EQ(float(y[2]), kInfF) << name_of(w);
    EXPECT_EQ(float(y[3]), 3.0f) << name_of(w);
    EXPECT_EQ(st, (std::vector<status>{status(0), status(0), status(0x1), status(0)})) << name_of(w);
  }
  // No kernel on a GPU without double support, and half has no host path.
  sycl::queue q = vm_test::no_fp64_queue();
  vm::clear_status(q);
  std::vector<sycl::half> y(4, sycl::half(5.0f));
  vm::pow(q, 4, a.data(), b.data(), y.data()).wait();
  EXPECT_EQ(vm::get_status(q), status(0x100));
  EXPECT_EQ(float(y[0]), 5.0f);
  EXPECT_THROW(vm::pow(q, 4, a.data(), b.data(), y.data(), {}, mode::fallback_exception), veld::crux::unimplemented);
}

TEST(PowApi, ArgumentForms) {
  sycl::queue q = vm_test::pyxis_queue();
  // The first vector is the base.
  const std::vector<double> a{2.0, 4.0}, b{3.0, 0.5};
  std::vector<double> y(2);
  vm::pow(q, 2, a.data(), b.data(), y.data()).wait();
  EXPECT_EQ(y, (std::vector<double>{8.0, 2.0}));
  // Spans of 5, 7 and 6 elements: five computed.
  std::vector<double> sa(5, 2.0), sb(7, 2.0), sy(6, -1.0);
  vm::pow(q, sycl::span<const double>(sa), sycl::span<const double>(sb), sycl::span<double>(sy)).wait();
  EXPECT_EQ(sy, (std::vector<double>{4, 4, 4, 4, 4, -1}));
  // Buffers of 10, 12 and 8 elements.
  std::vector<float> f10(10, 3.0f), f12(12, 2.0f), f8(8, 0.0f);
  {
    sycl::buffer<float, 1> ba(f10.data(), sycl::range<1>(10)), bb(f12.data(), sycl::range<1>(12)),
        by(f8.data(), sycl::range<1>(8));
    EXPECT_THROW(vm::pow(q, 10, ba, bb, by, mode::badarg_exception), veld::crux::invalid_argument);
    vm::pow(q, 8, ba, bb, by, mode::ha);
  }
  EXPECT_EQ(f8, std::vector<float>(8, 9.0f));
  // Slices: y[k] = a[2k]^b[2k+1].
  const std::vector<double> xa{2, 0, 3, 0, 4, 0, 5, 0}, xb{0, 2, 0, 2, 0, 2, 0, 2};
  std::vector<double> xy(6, -1.0);
  vm::pow(q, xa.data(), veld::crux::slice{0, 4, 2}, xb.data(), veld::crux::slice{1, 4, 2}, xy.data(),
          veld::crux::slice{0, 4, 1})
      .wait();
  EXPECT_EQ(xy, (std::vector<double>{4, 9, 16, 25, -1, -1}));
  // A negative count.
  EXPECT_THROW(vm::pow(q, -1, a.data(), b.data(), y.data(), {}, mode::badarg_exception),
               veld::crux::invalid_argument);
}

TEST(PowApi, FixupTakesTheSignOfTheBase) {
  sycl::queue q = vm_test::pyxis_queue();
  const std::vector<float> a{-2.0f, -0.0f, 2.0f}, b{0.5f, -3.0f, 2.0f};
  std::vector<float> y(3);
  std::vector<status> st(3, status(0));
  vm::pow(q, 3, a.data(), b.data(), y.data(), {}, mode::la | mode::global_status_report,
          detail::error_handler<float>(st.data(), 3, status(0x1), 5.0f, true))
      .wait();
  EXPECT_EQ(y, (std::vector<float>{-5.0f, -5.0f, 4.0f}));
  EXPECT_EQ(st, (std::vector<status>{status(0x1), status(0x1), status(0)}));
  EXPECT_EQ(vm::get_status(q) & status(0x1), status(0x1));
}

// Complex power runs on the host wherever it is called.
TEST(PowApi, ComplexOnTheHost) {
  using cd = std::complex<double>;
  using cf = std::complex<float>;
  const std::vector<cd> a{{1.5, -0.5}, {-2.0, 0.0}, {0.0, 1.0}, {3.0, 4.0}, {0.0, 0.0}, {2.0, 0.0}};
  const std::vector<cd> b{{0.5, 2.0}, {3.0, 0.0}, {2.0, 0.0}, {-1.0, 0.25}, {-1.0, 0.0}, {0.5, 0.0}};
  for (Where w : {Where::gpu, Where::cpu})
    for (mode acc : {mode::ep, mode::la, mode::ha}) {
      std::vector<status> st;
      const auto y = run<cd>(w, a, b, acc, &st);
      for (std::size_t i = 0; i < 4; ++i) {
        const std::complex<long double> r =
            std::pow(std::complex<long double>(a[i]), std::complex<long double>(b[i]));
        EXPECT_NEAR(y[i].real(), static_cast<double>(r.real()), 4e-16 * std::abs(r)) << i;
        EXPECT_NEAR(y[i].imag(), static_cast<double>(r.imag()), 4e-16 * std::abs(r)) << i;
      }
      EXPECT_EQ(y[1], cd(-8.0, 0.0));  // a real integer power stays real
      EXPECT_EQ(y[4].real(), kInfD);
      EXPECT_EQ(y[5], cd(std::sqrt(2.0), 0.0));
      EXPECT_EQ(st, (std::vector<status>{status(0), status(0), status(0), status(0), status(0x1), status(0)}));
      std::vector<cf> fa(a.begin(), a.end()), fb(b.begin(), b.end());
      const auto fy = run<cf>(w, fa, fb, acc, nullptr);
      for (std::size_t i = 0; i < 4; ++i) {
        const std::complex<double> r = std::pow(std::complex<double>(fa[i]), std::complex<double>(fb[i]));
        EXPECT_NEAR(fy[i].real(), r.real(), 2e-7 * std::abs(r)) << i;
        EXPECT_NEAR(fy[i].imag(), r.imag(), 2e-7 * std::abs(r)) << i;
      }
    }
}

TEST(PowOpenMp, EntriesRunOnTheQueueBehindTheInterop) {
  sycl::queue q = vm_test::pyxis_queue();
  vm_test::Interop interop(q);
  const std::vector<float> a{2.0f, 4.0f, 9.0f}, b{3.0f, 0.5f, 0.5f};
  std::vector<float> y(3, -1.0f), ref(3);
  crux_vm_vspow_omp_offload_lp64(3, a.data(), b.data(), y.data(), interop.p);
  vm::pow(q, 3, a.data(), b.data(), ref.data()).wait();
  EXPECT_EQ(y, ref);
  // Increments 2, 0, 1 (the exponent held at its first element); a negative
  // count touches nothing.
  std::vector<float> ya(2, -1.0f);
  const std::vector<float> a4{4.0f, 0.0f, 16.0f, 0.0f};
  crux_vm_vmspowi_omp_offload_lp64(2, a4.data(), 2, b.data() + 1, 0, ya.data(), 1, 2, interop.p);
  EXPECT_EQ(ya, (std::vector<float>{2.0f, 4.0f}));
  std::vector<float> untouched(3, -1.0f);
  crux_vm_vspow_omp_offload_lp64(-1, a.data(), b.data(), untouched.data(), interop.p);
  EXPECT_EQ(untouched, std::vector<float>(3, -1.0f));
  // Complex entries run on the host.
  const std::vector<std::complex<double>> za{{0.0, 2.0}}, zb{{2.0, 0.0}};
  std::vector<std::complex<double>> zy(1);
  crux_vm_vzpow_omp_offload_ilp64(1, za.data(), zb.data(), zy.data(), interop.p);
  EXPECT_NEAR(zy[0].real(), -4.0, 1e-15);
  EXPECT_NEAR(zy[0].imag(), 0.0, 1e-15);
}

}  // namespace
