// The entry side of sqrt (its table rows and bad arguments are the function
// contract's): the engine's choice;
// one table of edge cases per element type, run through the host functors, a
// CPU queue (host classic path; kernels for half) and an emulated GPU at
// every accuracy, with the statuses each path records; the GPU entries' fix-up
// and global status report; the device without double support; the OpenMP C
// entries.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include <crux_omptarget_test.h>
#include <veld/crux/vm.hpp>

#include "core/arch.hpp"
#include "dispatch/dispatch.hpp"
#include "functions/sqrt/scalar/sqrt_scalar.hpp"
#include "functions/sqrt/sqrt.hpp"
#include "common/emulated_devices.hpp"
#include "common/selection.hpp"
#include "common/omp_entries.hpp"
#include "common/vm_names.hpp"

extern "C" {
void crux_vm_vssqrt_omp_offload_lp64(std::int32_t n, const float* a, float* y, void* interop);
void crux_vm_vssqrt_omp_offload_ilp64(std::int64_t n, const float* a, float* y, void* interop);
void CRUX_VM_VMDSQRTI_OMP_OFFLOAD_LP64_(const std::int32_t* n, const double* a, const std::int32_t* inca, double* y,
                                       const std::int32_t* incy, const std::int64_t* mode, void* interop);
void crux_vm_vmcsqrt_omp_offload_ilp64(std::int64_t n, const std::complex<float>* a, std::complex<float>* y,
                                       std::int64_t mode, void* interop);
}

namespace {

using namespace vm_test::names;

// ---- the engine's choice ---------------------------------------------------------------

TEST(SqrtSelection, ByDeviceTypeAndAccuracy) {
  sycl::queue gpu = vm_test::pyxis_queue(), nofp64 = vm_test::no_fp64_queue(), cpu = vm_test::cpu_queue();
  using namespace vm_test::precision;
  vm_test::expect_selections("sqrt", detail::sqrt_dispatch_table(), {
      {&gpu, s, mode::la, s | 0x122},           {&gpu, h, mode::ep, h | 0x1121},
      {&gpu, d, mode::ha, d | 0x124},           {&gpu, z, mode::ep, z | 0x121},
      {&gpu, c, mode::not_defined, c | 0x124},  // default accuracy: ha
      {&nofp64, s, mode::la, s | 0x8012},       {&nofp64, h, mode::la, 0},
      {&nofp64, z, mode::ep | mode::fallback_none, 0},
      {&cpu, z, mode::ep, z | 0x8011},          {&cpu, z, mode::ep | mode::slice_cyclic, z | 0x121},
      {&cpu, h, mode::la, h | 0x1122},          {&cpu, s, mode::ha, s | 0x8014},
  });
}

// ---- edge cases through every road ----------------------------------------------

template <class T>
struct part_of {
  using type = T;
};
template <class T>
struct part_of<std::complex<T>> {
  using type = T;
};

bool same_value(float a, float b) {
  return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}
bool same_value(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}
bool same_value(sycl::half a, sycl::half b) {
  return (std::isnan(static_cast<float>(a)) && std::isnan(static_cast<float>(b))) ||
         std::memcmp(&a, &b, sizeof a) == 0;
}
template <class T>
bool same_value(std::complex<T> a, std::complex<T> b) {
  return same_value(a.real(), b.real()) && same_value(a.imag(), b.imag());
}

template <class T>
struct edge {
  T in, out;
  int status;
  unsigned levels = 7;  // bit 0 ep, 1 la, 2 ha
};

template <class T>
using functor = int (*)(const T*, T*);

const mode kLevels[3] = {mode::ep, mode::la, mode::ha};

template <class T>
void run_edges(const char* what, const functor<T> (&fs)[3], const std::vector<edge<T>>& rows) {
  sycl::queue cpu = vm_test::cpu_queue(), gpu = vm_test::pyxis_queue();
  for (int l = 0; l < 3; ++l) {
    std::vector<T> in, want;
    std::vector<status> want_st;
    for (const auto& r : rows)
      if (r.levels & (1u << l)) {
        in.push_back(r.in);
        want.push_back(r.out);
        want_st.push_back(status(r.status));
      }
    const std::int64_t n = static_cast<std::int64_t>(in.size());
    auto check = [&](const std::vector<T>& got, const std::vector<status>* st, const char* road) {
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_TRUE(same_value(got[i], want[i])) << what << " level " << l << " " << road << " row " << i;
        if (st) EXPECT_EQ((*st)[i], want_st[i]) << what << " level " << l << " " << road << " row " << i;
      }
    };
    // The host functor.
    std::vector<T> y(in.size());
    std::vector<status> st(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) st[i] = status(fs[l](&in[i], &y[i]));
    check(y, &st, "functor");
    // CPU queue and emulated GPU, statuses per element through the handler.
    for (sycl::queue* q : {&cpu, &gpu}) {
      const char* road = q == &cpu ? "cpu queue" : "gpu";
      vm::clear_status(*q);
      std::fill(y.begin(), y.end(), T{});
      std::fill(st.begin(), st.end(), status(0));
      vm::sqrt(*q, n, in.data(), y.data(), {}, kLevels[l], detail::error_handler<T>(st.data(), n)).wait();
      check(y, &st, road);
      // Kernels record nothing on the queue without the global report; the
      // host path's reporting handler ORs every reported status into it.
      std::uint32_t reported = 0;
      for (status w : want_st) reported |= static_cast<std::uint32_t>(w);
      const bool host_path = q == &cpu && !std::is_same_v<T, sycl::half>;
      EXPECT_EQ(vm::get_status(*q), status(host_path ? reported : 0)) << road;
      // The fast path (no handler) gives the same values.
      std::fill(y.begin(), y.end(), T{});
      vm::sqrt(*q, n, in.data(), y.data(), {}, kLevels[l]).wait();
      check(y, nullptr, road);
    }
  }
}

sycl::half hb(std::uint16_t u) { sycl::half h; std::memcpy(&h, &u, 2); return h; }
float fb(std::uint32_t u) { float f; std::memcpy(&f, &u, 4); return f; }
double db(std::uint64_t u) { double d; std::memcpy(&d, &u, 8); return d; }

constexpr float kInfF = INFINITY;
constexpr double kInf = INFINITY;
const float kNaNF = std::nanf("");
const double kNaN = std::nan("");

TEST(SqrtEdges, Half) {
  const functor<sycl::half> fs[3] = {scalar::sqrt_h_ep_gen_fp32cast, scalar::sqrt_h_la_gen_fp32cast,
                                     scalar::sqrt_h_ha_gen_fp32cast};
  run_edges<sycl::half>("half", fs,
                        {{hb(0x0001), hb(0x0C00), 0}, {hb(0x03FF), hb(0x1FFF), 0}, {hb(0x3C00), hb(0x3C00), 0},
                         {hb(0x4400), hb(0x4000), 0}, {hb(0x7BFF), hb(0x5BFF), 0}, {hb(0x7C00), hb(0x7C00), 0},
                         {hb(0x0000), hb(0x0000), 0}, {hb(0x8000), hb(0x8000), 0}, {hb(0x8001), hb(0x7E00), 1},
                         {hb(0xBC00), hb(0x7E00), 1}, {hb(0xFC00), hb(0x7E00), 1}, {hb(0x7E00), hb(0x7E00), 0},
                         {hb(0xFE00), hb(0x7E00), 1}});
}

TEST(SqrtEdges, Float) {
  const functor<float> fs[3] = {scalar::sqrt_s_ep_gen, scalar::sqrt_s_la_gen, scalar::sqrt_s_ha_gen};
  run_edges<float>("float", fs,
                   {{0.0f, 0.0f, 0},        {-0.0f, -0.0f, 0},      {4.0f, 2.0f, 0},
                    {2.0f, fb(0x3FB504F3), 0}, {-1.0f, kNaNF, 1},   {kInfF, kInfF, 0},
                    {-kInfF, kNaNF, 1},     {fb(0x7FC00000), kNaNF, 0}, {fb(0xFFC00000), kNaNF, 1},
                    {fb(0x80000001), kNaNF, 1}, {fb(0x00000001), fb(0x1A3504F3), 0}});
}

TEST(SqrtEdges, Double) {
  const functor<double> fs[3] = {scalar::sqrt_d_ep_gen, scalar::sqrt_d_la_gen, scalar::sqrt_d_ha_gen};
  run_edges<double>("double", fs,
                    {{0.0, 0.0, 0},      {-0.0, -0.0, 0},    {4.0, 2.0, 0},
                     {2.0, 1.4142135623730951, 0},           {-1.0, kNaN, 1},
                     {kInf, kInf, 0},    {-kInf, kNaN, 1},   {db(0x7FF8000000000000), kNaN, 0},
                     {db(0xFFF8000000000000), kNaN, 1},      {db(0x8000000000000001), kNaN, 1},
                     {db(1), db(0x1E60000000000000), 0}});
}

TEST(SqrtEdges, ComplexFloat) {
  const functor<cf> fs[3] = {scalar::sqrt_c_ep_gen, scalar::sqrt_c_la_gen, scalar::sqrt_c_ha_gen};
  run_edges<cf>("complex float", fs,
                {{{0.0f, 0.0f}, {0.0f, 0.0f}, 0},          {{-0.0f, 0.0f}, {0.0f, 0.0f}, 0},
                 {{0.0f, -0.0f}, {0.0f, -0.0f}, 0},        {{-0.0f, -0.0f}, {0.0f, -0.0f}, 0},
                 {{kNaNF, kInfF}, {kInfF, kInfF}, 0},      {{1.0f, -kInfF}, {kInfF, -kInfF}, 0},
                 {{kInfF, -1.0f}, {kInfF, -0.0f}, 0},      {{-kInfF, 1.0f}, {0.0f, kInfF}, 0},
                 {{kInfF, kNaNF}, {kInfF, kNaNF}, 0},      {{-kInfF, kNaNF}, {kNaNF, kInfF}, 0},
                 {{kNaNF, 1.0f}, {kNaNF, kNaNF}, 0},       {{1.0f, kNaNF}, {kNaNF, kNaNF}, 0},
                 {{3.0f, 4.0f}, {2.0f, 1.0f}, 0},          {{-3.0f, 4.0f}, {1.0f, 2.0f}, 0},
                 {{3.0f, -4.0f}, {2.0f, -1.0f}, 0},        {{-3.0f, -4.0f}, {1.0f, -2.0f}, 0},
                 {{4.0f, 0.0f}, {2.0f, 0.0f}, 0},          {{-4.0f, 0.0f}, {0.0f, 2.0f}, 0},
                 {{-4.0f, -0.0f}, {0.0f, -2.0f}, 0},       {{-0.0f, 2.0f}, {1.0f, 1.0f}, 0},
                 {{FLT_MAX, FLT_MAX}, {2.0267144e19f, 8.3949258e18f}, 0},
                 {{1.4e-45f, 0.0f}, {3.743392e-23f, 0.0f}, 0},
                 {{-1.4e-45f, 0.0f}, {0.0f, 3.743392e-23f}, 0}});
}

TEST(SqrtEdges, ComplexDouble) {
  const functor<cd> fs[3] = {scalar::sqrt_z_ep_gen, scalar::sqrt_z_la_gen, scalar::sqrt_z_ha_gen};
  run_edges<cd>("complex double", fs,
                {{{0.0, 0.0}, {0.0, 0.0}, 0},              {{-0.0, -0.0}, {0.0, -0.0}, 0},
                 {{-4.0, 0.0}, {0.0, 2.0}, 0},             {{-4.0, -0.0}, {0.0, -2.0}, 0},
                 {{4.0, -0.0}, {2.0, -0.0}, 0},            {{0.0, -2.0}, {1.0, -1.0}, 0},
                 {{kNaN, kInf}, {kInf, kInf}, 0},          {{-kInf, -kInf}, {kInf, -kInf}, 0},
                 {{kInf, -1.0}, {kInf, -0.0}, 0},          {{-kInf, -1.0}, {0.0, -kInf}, 0},
                 {{kInf, kNaN}, {kInf, kNaN}, 0},          {{-kInf, kNaN}, {kNaN, kInf}, 0},
                 {{1.0, kNaN}, {kNaN, kNaN}, 0},           {{kNaN, 1.0}, {kNaN, kNaN}, 0},
                 {{4.9406564584124654e-324, 0.0}, {2.2227587494850775e-162, 0.0}, 0},
                 {{DBL_MAX, DBL_MAX}, {1.4730945569055652e154, 6.1017574412827024e153}, 0, 6},
                 {{-2.0, -1e-320}, {3.538e-321, -1.4142135623730951}, 0, 6},
                 {{3.0, 4.0}, {1.9999999999999998, 1.0}, 0, 1},
                 {{3.0, 4.0}, {2.0, 1.0}, 0, 6},
                 {{2.0, 0.0}, {1.4142135623730945, 0.0}, 0, 1},
                 {{2.0, 0.0}, {1.4142135623730951, 0.0}, 0, 6}});
}

// ---- GPU entries: statuses, fix-up, global report ------------------------------------

struct SqrtGpu : ::testing::Test {
  sycl::queue q = vm_test::pyxis_queue();
  void SetUp() override { vm::clear_status(q); }
};

TEST_F(SqrtGpu, FixupWithTheArgumentsSignAndStatusDestinations) {
  const std::vector<float> args{-1.0f, 4.0f, -0.0f, -kInfF};
  struct row {
    std::int64_t length;
    std::vector<status> status_after;
  };
  const row rows[] = {
      {4, {status(1), status(0x40), status(0x40), status(1)}},  // per element; untouched where 0
      {1, {status(0x41), status(0x40), status(0x40), status(0x40)}},  // ORed into element 0
      {0, {status(0x40), status(0x40), status(0x40), status(0x40)}},  // nowhere; the fix-up still applies
  };
  for (const auto& r : rows) {
    std::vector<float> y(4, 9.0f);
    std::vector<status> st(4, status(0x40));
    vm::sqrt(q, 4, args.data(), y.data(), {}, mode::la,
             detail::error_handler<float>(st.data(), r.length, status(0x1), 0.0f, true))
        .wait();
    EXPECT_TRUE(same_value(y[0], -0.0f));
    EXPECT_EQ(y[1], 2.0f);
    EXPECT_TRUE(same_value(y[2], -0.0f));  // -0 is no domain error: its own root
    EXPECT_TRUE(same_value(y[3], -0.0f));
    EXPECT_EQ(st, r.status_after) << "length " << r.length;
  }
  EXPECT_EQ(vm::get_status(q), status::success);
}

TEST_F(SqrtGpu, GlobalStatusReportAndFastPath) {
  const std::vector<double> neg{4.0, -2.0}, pos{4.0, -0.0};
  std::vector<double> y(2);
  vm::sqrt(q, 2, neg.data(), y.data()).wait();  // fast path: nothing recorded
  EXPECT_TRUE(std::isnan(y[1]));
  EXPECT_EQ(vm::get_status(q), status::success);
  vm::sqrt(q, 2, pos.data(), y.data(), {}, mode::global_status_report).wait();
  EXPECT_EQ(vm::get_status(q), status::success);
  vm::sqrt(q, 2, neg.data(), y.data(), {}, mode::global_status_report).wait();
  EXPECT_EQ(vm::get_status(q), status(0x1));
}

TEST_F(SqrtGpu, ComplexRecordsNothingAndFixesNothing) {
  const std::vector<cf> args{{-4.0f, 0.0f}, {kNaNF, 1.0f}};
  std::vector<cf> y(2);
  std::vector<status> st(2, status(0x20));
  vm::sqrt(q, 2, args.data(), y.data(), {}, mode::global_status_report,
           detail::error_handler<cf>(st.data(), 2, status(0x1), cf(5.0f, 5.0f)))
      .wait();
  EXPECT_EQ(y[0], cf(0.0f, 2.0f));
  EXPECT_TRUE(std::isnan(y[1].real()) && std::isnan(y[1].imag()));
  EXPECT_EQ(st, std::vector<status>(2, status(0x20)));
  EXPECT_EQ(vm::get_status(q), status::success);
}

TEST_F(SqrtGpu, BuffersAndSlices) {
  // Buffer form with n = 0: the smaller buffer size (6) is computed.
  std::vector<float> a{0, 1, 4, 9, 16, 25}, out(9, -1.0f);
  {
    sycl::buffer<float, 1> ba(a.data(), sycl::range<1>(6)), by(out.data(), sycl::range<1>(9));
    vm::sqrt(q, 0, ba, by);
  }
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], static_cast<float>(i));
  EXPECT_EQ(out[6], -1.0f);
  // Span slices at even positions.
  std::vector<double> sa(20), sy(20, -1.0);
  for (int i = 0; i < 20; ++i) sa[i] = i * i;
  vm::sqrt(q, sycl::span<const double>(sa.data(), 20), veld::crux::slice{0, 10, 2}, sycl::span<double>(sy.data(), 20),
           veld::crux::slice{0, 10, 2})
      .wait();
  for (int i = 0; i < 20; ++i) EXPECT_EQ(sy[i], i % 2 ? -1.0 : static_cast<double>(i)) << i;
}

// ---- a GPU without double support: host path, or nothing for half ----------------

TEST(SqrtNoFp64, HostPathForFloatNothingForHalf) {
  sycl::queue q = vm_test::no_fp64_queue();
  vm::clear_status(q);
  const std::vector<float> args{9.0f, -1.0f};
  std::vector<float> y(2);
  std::vector<status> st(2, status(0));
  sycl::event ev =
      vm::sqrt(q, 2, args.data(), y.data(), {}, mode::la, detail::error_handler<float>(st.data(), 2));
  EXPECT_EQ(y[0], 3.0f);  // synchronous
  EXPECT_TRUE(std::isnan(y[1]));
  EXPECT_EQ(st, (std::vector<status>{status(0), status(1)}));
  ev.wait();
  EXPECT_EQ(vm::get_status(q), status(0x1));
  vm::clear_status(q);

  const std::vector<sycl::half> h{sycl::half(4.0f)};
  std::vector<sycl::half> hy{sycl::half(7.0f)};
  vm::sqrt(q, 1, h.data(), hy.data()).wait();
  EXPECT_EQ(static_cast<float>(hy[0]), 7.0f);
  EXPECT_EQ(vm::get_status(q), status(0x100));
  EXPECT_THROW(vm::sqrt(q, 1, h.data(), hy.data(), {}, mode::fallback_exception), veld::crux::unimplemented);
}

// ---- OpenMP C entries ------------------------------------------------------------

using vm_test::Interop;

TEST(SqrtOpenMp, EntriesRunOnTheQueueBehindTheInterop) {
  sycl::queue q = vm_test::pyxis_queue();
  Interop io(q);
  std::vector<float> a{1.0f, 4.0f, 0.25f}, y(3, -1.0f);
  crux_vm_vssqrt_omp_offload_lp64(3, a.data(), y.data(), io.p);
  EXPECT_EQ(y, (std::vector<float>{1.0f, 2.0f, 0.5f}));

  // By pointer, input increment 2, mode ep (3): the three levels agree for double.
  std::vector<double> ad{1.0, -1.0, 9.0, -1.0, 16.0}, yd(3, -1.0);
  const std::int32_t n = 3, inca = 2, incy = 1;
  const std::int64_t m = 3;
  CRUX_VM_VMDSQRTI_OMP_OFFLOAD_LP64_(&n, ad.data(), &inca, yd.data(), &incy, &m, io.p);
  EXPECT_EQ(yd, (std::vector<double>{1.0, 3.0, 4.0}));

  std::vector<cf> ca{{-4.0f, 0.0f}}, cy(1);
  crux_vm_vmcsqrt_omp_offload_ilp64(1, ca.data(), cy.data(), 2, io.p);
  EXPECT_EQ(cy[0], cf(0.0f, 2.0f));

  // A negative count computes nothing; a null interop object returns at once.
  float one = 1.0f, out = 7.0f;
  crux_vm_vssqrt_omp_offload_lp64(-1, &one, &out, io.p);
  crux_vm_vssqrt_omp_offload_ilp64(-1, &one, &out, io.p);
  crux_vm_vssqrt_omp_offload_lp64(1, &one, &out, nullptr);
  EXPECT_EQ(out, 7.0f);
}

}  // namespace
