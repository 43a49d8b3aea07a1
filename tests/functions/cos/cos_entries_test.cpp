// The cosine's entry side (its table rows, foreign records and bad arguments
// are the function contract's): the engine's choice, the GPU entries (statuses, fix-up, global report), the host classic
// path of the complex types, and the OpenMP C entries.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include <crux_core.h>
#include <crux_omptarget_test.h>
#include <veld/crux/vm.hpp>

#include "common/emulated_devices.hpp"
#include "common/selection.hpp"
#include "common/omp_entries.hpp"
#include "common/vm_names.hpp"
#include "core/arch.hpp"
#include "dispatch/dispatch.hpp"
#include "functions/cos/cos.hpp"
#include "functions/cos/scalar/cos_scalar.hpp"

extern "C" {
void crux_vm_vscos_omp_offload_lp64(std::int32_t n, const float* a, float* y, void* interop);
void crux_vm_vscosi_omp_offload_lp64(std::int32_t n, const float* a, std::int32_t inca, float* y, std::int32_t incy,
                                     void* interop);
void CRUX_VM_VMDCOS_OMP_OFFLOAD_ILP64_(const std::int64_t* n, const double* a, double* y, const std::int64_t* mode,
                                       void* interop);
void crux_vm_vzcos_omp_offload_ilp64(std::int64_t n, const std::complex<double>* a, std::complex<double>* y,
                                     void* interop);
}

namespace {

using namespace vm_test::names;

TEST(CosSelection, ByDeviceTypeAndAccuracy) {
  sycl::queue gpu = vm_test::pyxis_queue(), nofp64 = vm_test::no_fp64_queue(), cpu = vm_test::cpu_queue();
  using namespace vm_test::precision;
  vm_test::expect_selections("cos", detail::cos_dispatch_table(), {
      // GPU with double support: float ha is fp64only, ep and la gen (never nofp64).
      {&gpu, s, mode::ha, s | 0x824},   {&gpu, s, mode::ep, s | 0x121},  {&gpu, s, mode::la, s | 0x122},
      {&gpu, h, mode::ep, h | 0x121},   {&gpu, d, mode::ha, d | 0x124},
      // Complex finds no kernel: the host classic path of the same accuracy.
      {&gpu, c, mode::ep, c | 0x8011},  {&gpu, z, mode::la, z | 0x8012}, {&gpu, z, mode::ha, z | 0x8014},
      // CPU device: classic for s/d/c/z, half only in cyclic mode.
      {&cpu, s, mode::la, s | 0x8012},  {&cpu, h, mode::ep, 0},          {&cpu, h, mode::ha | mode::slice_cyclic, h | 0x124},
      {&cpu, s, mode::ha | mode::slice_cyclic, s | 0x824},
      // A GPU without double support: host classic, nothing for half.
      {&nofp64, d, mode::ep, d | 0x8011}, {&nofp64, s, mode::la, s | 0x8012}, {&nofp64, h, mode::la, 0},
      // Neither fallback nor exception: nothing for complex.
      {&gpu, c, mode::ha | mode::fallback_none, 0},
  });
}

TEST(CosEntries, HalfOnTheCpuDeviceNeedsCyclicSlices) {
  sycl::queue cpu = vm_test::cpu_queue();
  vm::clear_status(cpu);
  std::vector<sycl::half> in(2, sycl::half(0.0f)), out(2, sycl::half(5.0f));
  vm::cos(cpu, 2, in.data(), out.data()).wait();
  EXPECT_EQ(float(out[0]), 5.0f);
  EXPECT_EQ(vm::get_status(cpu), status(0x100));
  EXPECT_THROW(vm::cos(cpu, 2, in.data(), out.data(), {}, mode::fallback_exception), veld::crux::unimplemented);
}

// GPU: statuses of infinite arguments reach the array, the fix-up applies
// with the argument's sign, the global report ORs the word.
TEST(CosGpu, StatusesFixupAndGlobalReport) {
  sycl::queue q = vm_test::pyxis_queue();
  vm::clear_status(q);
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> args{0.0f, -inf, inf, 1.0f};
  std::vector<float> y(4);
  std::vector<status> st(4, status(0x40));
  vm::cos(q, 4, args.data(), y.data(), {}, mode::la | mode::global_status_report,
          detail::error_handler<float>(st.data(), 4, status(0x1), 2.0f, true))
      .wait();
  EXPECT_EQ(y, (std::vector<float>{1.0f, -2.0f, 2.0f, 0x1.14a28p-1f}));
  EXPECT_EQ(st, (std::vector<status>{status(0x40), status(0x1), status(0x1), status(0x40)}));
  EXPECT_EQ(vm::get_status(q), status(0x1));
}

// Host classic path: complex cosines run on the host (GPU queue too) and
// reach the handler with the overflow status of a finite argument.
TEST(CosHost, ComplexOnTheGpuQueueRunsOnTheHost) {
  sycl::queue q = vm_test::pyxis_queue();
  using cd = std::complex<double>;
  const double ln2 = std::log(2.0);
  std::vector<cd> in{{0.0, 0.0}, {0.0, ln2}, {1.0, 0.0}, {1.0, 800.0}}, out(4);
  std::vector<status> st(4, status(0));
  vm::cos(q, 4, in.data(), out.data(), {}, mode::ha, detail::error_handler<cd>(st.data(), 4)).wait();
  EXPECT_EQ(out[0], cd(1.0, -0.0));
  EXPECT_TRUE(std::signbit(out[0].imag()));
  EXPECT_NEAR(out[1].real(), 1.25, 2.3e-16);
  EXPECT_EQ(out[1].imag(), 0.0);
  double c1;
  const double one = 1.0;
  scalar::cos_d_ha_gen(&one, &c1);
  EXPECT_EQ(out[2].real(), c1);
  EXPECT_TRUE(std::isinf(out[3].real()) && std::isinf(out[3].imag()));
  EXPECT_EQ(st, (std::vector<status>{status(0), status(0), status(0), status(0x4)}));
}

TEST(CosOpenMp, EntriesRunOnTheQueueBehindTheInterop) {
  sycl::queue q = vm_test::pyxis_queue();
  vm_test::Interop io(q);
  std::vector<float> a{0.0f, 9.0f, 1.0f, 9.0f, 2.0f}, y(3, -1.0f);
  crux_vm_vscosi_omp_offload_lp64(3, a.data(), 2, y.data(), 1, io.p);
  for (int i = 0; i < 3; ++i) {
    float want;
    scalar::cos_s_la_gen(&a[2 * i], &want);  // the default accuracy is ha on the queue's stored mode
    float ha;
    scalar::cos_s_ha_fp64only(&a[2 * i], &ha);
    EXPECT_TRUE(y[i] == ha || y[i] == want) << i;
  }
  std::vector<double> ad{1.0, 2.0}, yd(2);
  const std::int64_t n = 2, m = 3;  // ep
  CRUX_VM_VMDCOS_OMP_OFFLOAD_ILP64_(&n, ad.data(), yd.data(), &m, io.p);
  for (int i = 0; i < 2; ++i) {
    double want;
    scalar::cos_d_ep_gen(&ad[i], &want);
    EXPECT_EQ(yd[i], want) << i;
  }
  std::vector<std::complex<double>> za{{0.0, 0.0}}, zy(1);
  crux_vm_vzcos_omp_offload_ilp64(1, za.data(), zy.data(), io.p);
  EXPECT_EQ(zy[0].real(), 1.0);
  float one = 1.0f, out = 7.0f;
  crux_vm_vscos_omp_offload_lp64(1, &one, &out, nullptr);
  EXPECT_EQ(out, 7.0f);
}

}  // namespace
