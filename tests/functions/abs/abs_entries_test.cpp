// abs from its 128 OpenMP offload C entries, on the queue behind an interop
// object of the stand-in offload runtime, and the OpenMP wrapper's steps.
#define CL_TARGET_OPENCL_VERSION 300
#include <CL/cl.h>
#include <crux_core.h>
#include <crux_host_sycl/config.hpp>
#include <crux_omptarget_test.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <sycl/sycl.hpp>
#include <vector>

#include "core/global_state.hpp"
#include "openmp/c_entries.hpp"
#include "common/omp_entries.hpp"

extern "C" {
void crux_vm_vsabs_omp_offload_lp64(std::int32_t n, const float* a, float* r, void* interop);
void CRUX_VM_VSABS_OMP_OFFLOAD_LP64(const std::int32_t* n, const float* a, float* r, void* interop);
void crux_vm_vmsabsi_omp_offload_ilp64(std::int64_t n, const float* a, std::int64_t inca, float* r,
                                       std::int64_t incr, std::int64_t mode, void* interop);
void crux_vm_vmdabsi_omp_offload_ilp64(std::int64_t n, const double* a, std::int64_t inca, double* r,
                                       std::int64_t incr, std::int64_t mode, void* interop);
void crux_vm_vdabsi_omp_offload_lp64(std::int32_t n, const double* a, std::int32_t inca, double* r,
                                     std::int32_t incr, void* interop);
}

namespace omp = veld::crux::vm::detail::openmp;
namespace detail = veld::crux::vm::detail;

namespace {

using vm_test::Entry;
using vm_test::Form;
using vm_test::has_increments;
using vm_test::Interop;

std::vector<Entry> entries_of(char letter) { return vm_test::entries_of("abs", letter); }

void call(const Entry& e, std::int64_t n, const void* a, std::int64_t inca, void* r, std::int64_t incr,
          std::int64_t mode, void* interop) {
  void* sym = dlsym(RTLD_DEFAULT, e.name.c_str());
  ASSERT_NE(sym, nullptr) << e.name;
  vm_test::call_entry<1>(sym, e, n, {a}, {inca}, r, incr, mode, interop);
}

class AbsEntries : public testing::Test {
 protected:
  sycl::queue q;
  Interop interop{q};
  template <class T>
  T* alloc(std::size_t n) {
    return sycl::malloc_shared<T>(n, q);
  }
  ~AbsEntries() override { trxClearErrStatus(); }
};

// Every entry computes |a[k*inca]| into r[k*incr] for k < n: contiguous in the
// forms without increments, input increment 2 in the others.
template <class CT, class CR>
void check_letter(AbsEntries& t, sycl::queue& q, void* interop, char letter, const std::vector<CT>& a,
                  const std::vector<CR>& expected_contiguous, const std::vector<CR>& expected_inc2) {
  const std::int64_t n = static_cast<std::int64_t>(expected_inc2.size());
  CT* da = sycl::malloc_shared<CT>(a.size(), q);
  CR* dr = sycl::malloc_shared<CR>(a.size(), q);
  std::copy(a.begin(), a.end(), da);
  for (const Entry& e : entries_of(letter)) {
    SCOPED_TRACE(e.name);
    std::fill(dr, dr + a.size(), CR(-7));
    const bool inc = has_increments(e.form);
    const std::int64_t count = inc ? n : static_cast<std::int64_t>(a.size());
    call(e, count, da, 2, dr, 1, 2 /* ha */, interop);
    const auto& expected = inc ? expected_inc2 : expected_contiguous;
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(dr[k], expected[k]) << k;
    if (inc) EXPECT_EQ(dr[expected.size()], CR(-7));  // nothing beyond n
  }
  sycl::free(da, q);
  sycl::free(dr, q);
  (void)t;
}

}  // namespace

TEST_F(AbsEntries, AllEntriesOfTheRealLetters) {
  check_letter<float, float>(*this, q, interop.p, 's', {-1.5f, 2.f, -0.f, -INFINITY, 3.f, -4.f},
                             {1.5f, 2.f, 0.f, INFINITY, 3.f, 4.f}, {1.5f, 0.f, 3.f});
  check_letter<double, double>(*this, q, interop.p, 'd', {-1.5, 2., -0., -INFINITY, 3., -4.},
                               {1.5, 2., 0., INFINITY, 3., 4.}, {1.5, 0., 3.});
}

TEST_F(AbsEntries, AllEntriesOfTheComplexLettersGiveModuli) {
  check_letter<_CRUX_Complex8, float>(*this, q, interop.p, 'c', {{3, 4}, {-5, 12}, {0, -2}, {-8, 6}},
                                      {5.f, 13.f, 2.f, 10.f}, {5.f, 2.f});
  check_letter<_CRUX_Complex16, double>(*this, q, interop.p, 'z', {{3, 4}, {-5, 12}, {0, -2}, {-8, 6}},
                                        {5., 13., 2., 10.}, {5., 2.});
}

TEST_F(AbsEntries, Lp64CountIsSigned) {
  float* a = alloc<float>(4);
  float* r = alloc<float>(4);
  std::fill(a, a + 4, -1.f);
  std::fill(r, r + 4, -7.f);
  const std::int32_t all_ones = static_cast<std::int32_t>(0xFFFFFFFFu);  // -1, not 4294967295
  crux_vm_vsabs_omp_offload_lp64(all_ones, a, r, interop.p);
  CRUX_VM_VSABS_OMP_OFFLOAD_LP64(&all_ones, a, r, interop.p);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(r[k], -7.f);
  sycl::free(a, q);
  sycl::free(r, q);
}

TEST_F(AbsEntries, NullInteropDoesNothing) {
  float a[2] = {-1.f, -2.f}, r[2] = {-7.f, -7.f};
  trxSetErrStatus(4);
  crux_vm_vsabs_omp_offload_lp64(2, a, r, nullptr);
  crux_vm_vmsabsi_omp_offload_ilp64(2, a, 1, r, 1, 3, nullptr);
  EXPECT_EQ(r[0], -7.f);
  EXPECT_EQ(r[1], -7.f);
  EXPECT_EQ(trxGetErrStatus(), 4);
}

TEST_F(AbsEntries, IncrementsZeroAndNegative) {
  double* a = alloc<double>(4);
  double* r = alloc<double>(4);
  const double in[4] = {-1., -2., -3., -4.};
  std::copy(in, in + 4, a);
  const struct {
    std::int32_t n, inca, incr;
    double expected[4];
  } table[] = {
      {4, 0, 1, {1., 1., 1., 1.}},     // a zero input increment repeats the first element
      {2, 2, 1, {1., 3., -7., -7.}},   // every second input
      {2, 1, 2, {1., -7., 2., -7.}},   // every second output
      {3, -1, 1, {-7., -7., -7., -7.}},  // a negative increment with n > 1 selects nothing
      {3, 1, -1, {-7., -7., -7., -7.}},
      {1, -1, -1, {1., -7., -7., -7.}},  // with n = 1 the single element is at offset 0
      {0, 1, 1, {-7., -7., -7., -7.}},
  };
  for (const auto& t : table) {
    SCOPED_TRACE(testing::Message() << t.n << " " << t.inca << " " << t.incr);
    std::fill(r, r + 4, -7.);
    crux_vm_vdabsi_omp_offload_lp64(t.n, a, t.inca, r, t.incr, interop.p);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(r[k], t.expected[k]) << k;
  }
  sycl::free(a, q);
  sycl::free(r, q);
}

// ---- the wrapper's steps, observed through a spy dispatcher ------------------

namespace {

struct Seen {
  int calls = 0;
  std::string name;
  std::uint32_t mode = 0;
  std::int64_t n = 0;
  bool strided = false;
  std::vector<veld::crux::slice> in_slices, out_slices;
  sycl::queue* queue = nullptr;
} seen;

sycl::event spy(const detail::input::vxx& r) {
  ++seen.calls;
  seen.name = r.name;
  seen.mode = static_cast<std::uint32_t>(r.mode);
  seen.n = r.n;
  seen.strided = dynamic_cast<const detail::input::usm::strided::v11<float, float>*>(&r) != nullptr;
  seen.in_slices = r.in_slices;
  seen.out_slices = r.out_slices;
  seen.queue = r.queue;
  return detail::get_null_event();
}

sycl::event throwing(const detail::input::vxx&) { throw std::runtime_error("dispatcher failed"); }

}  // namespace

TEST(OffloadModeWord, OnlyTheAccuracyCodeCounts) {
  EXPECT_EQ(static_cast<std::uint32_t>(omp::offload_mode_word(3)), 0x112120Fu);
  EXPECT_EQ(static_cast<std::uint32_t>(omp::offload_mode_word(1)), 0x112120Cu);
  EXPECT_EQ(static_cast<std::uint32_t>(omp::offload_mode_word(2)), 0x1121204u);
  EXPECT_EQ(static_cast<std::uint32_t>(omp::offload_mode_word(0)), 0x1121200u);
  EXPECT_EQ(static_cast<std::uint32_t>(omp::offload_mode_word(0xFFFF1003)), 0x112120Fu);
}

TEST_F(AbsEntries, WrapperBuildsTheSyclRecord) {
  float a[4] = {}, r[4] = {};
  const std::uint32_t saved = trxGetMode();
  const struct {
    std::int64_t classic_mode;
    std::uint32_t classic_current;
    std::uint32_t record_mode;
  } table[] = {
      {3, 2, 0x112120F},
      {0x1000 | 1, 2, 0x112120C},
      {0, 3, 0x1121204},  // accuracy 0: the queue's stored accuracy (ha by default)
      {omp::kNoClassicMode, 1, 0x112120C},  // no mode: the current classic mode
      {omp::kNoClassicMode, 3, 0x112120F},
  };
  for (const auto& t : table) {
    trxSetMode(t.classic_current);
    seen = {};
    omp::entry_v11<float, float, float, float>("abs", spy, 5, a, r, t.classic_mode, interop.p);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.name, "abs");
    EXPECT_EQ(seen.mode, t.record_mode);
    EXPECT_EQ(seen.n, 5);
    EXPECT_EQ(seen.queue, &q);
    EXPECT_FALSE(seen.strided);
  }
  trxSetMode(saved);

  seen = {};
  omp::entry_v11<float, float, float, float>("abs", spy, -3, a, r, 3, interop.p);
  EXPECT_EQ(seen.n, 0);  // a count below zero becomes 0

  seen = {};
  omp::entry_v11<float, float, float, float>("abs", spy, 5000000000, a, 2, r, -1, 3, interop.p);
  EXPECT_TRUE(seen.strided);
  EXPECT_EQ(seen.n, 0);
  ASSERT_EQ(seen.in_slices.size(), 1u);
  ASSERT_EQ(seen.out_slices.size(), 1u);
  EXPECT_EQ(seen.in_slices[0].start, 0);
  EXPECT_EQ(seen.in_slices[0].size, 5000000000);  // the full 64-bit count
  EXPECT_EQ(seen.in_slices[0].stride, 2);
  EXPECT_EQ(seen.out_slices[0].size, 5000000000);
  EXPECT_EQ(seen.out_slices[0].stride, -1);

  seen = {};
  omp::entry_v11<float, float, float, float>("abs", spy, 5, a, r, 3, nullptr);
  EXPECT_EQ(seen.calls, 0);
}

TEST_F(AbsEntries, WrapperDropsExceptionsAndLeavesTheStatus) {
  float a[1] = {-1.f}, r[1] = {0.f};
  trxSetErrStatus(2);
  // The entries are noexcept: an escaping exception would end the test.
  omp::entry_v11<float, float, float, float>("abs", throwing, 1, a, r, 3, interop.p);
  omp::entry_v11<float, float, float, float>("abs", throwing, 1, a, 1, r, 1, 3, interop.p);
  EXPECT_EQ(trxGetErrStatus(), 2);
  // The guard was released: the next call runs.
  seen = {};
  omp::entry_v11<float, float, float, float>("abs", spy, 1, a, r, 3, interop.p);
  EXPECT_EQ(seen.calls, 1);
}

namespace {
sycl::event pretend_kernel(const detail::input::vxx& r) {
  // A kernel whose elements reported an overflow through the queue's word.
  detail::set_status(r.queue, veld::crux::vm::enums::status(0x4));
  return r.queue->parallel_for(sycl::range<1>(1), [](sycl::id<1>) {});
}
}  // namespace

TEST_F(AbsEntries, AfterAKernelTheClassicStatusComesFromTheQueueWord) {
  float a[1] = {-1.f}, r[1] = {0.f};
  trxSetErrStatus(0);
  omp::entry_v11<float, float, float, float>("abs", pretend_kernel, 1, a, r, 3, interop.p);
  EXPECT_EQ(trxGetErrStatus(), 3);
  detail::clear_status(&q);
}

// The same entry behind the three kinds of interop object: the OpenMP
// runtime's own SYCL queue on the CPU device and real OpenCL handles (PoCL, a
// CPU device) run the host classic function, which leaves the classic status
// alone; an emulated Basalt GPU with double support runs the kernel, after
// which the status is handed back from the queue's (clear) status word.
TEST(AbsEntriesInterop, EveryForeignRuntimeComputes) {
  std::vector<crux_test_interop*> objects;
  sycl::queue sycl_queue{sycl::cpu_selector_v};
  objects.push_back(crux_test_interop_create(CRUX_OMP_FR_SYCL));
  crux_test_interop_set_ptr(objects.back(), CRUX_OMP_IPR_TARGETSYNC, &sycl_queue);

  cl_platform_id platform = nullptr;
  cl_device_id device = nullptr;
  ASSERT_EQ(clGetPlatformIDs(1, &platform, nullptr), CL_SUCCESS);
  ASSERT_EQ(clGetDeviceIDs(platform, CL_DEVICE_TYPE_ALL, 1, &device, nullptr), CL_SUCCESS);
  cl_int err = 0;
  cl_context context = clCreateContext(nullptr, 1, &device, nullptr, nullptr, &err);
  ASSERT_EQ(err, CL_SUCCESS);
  cl_command_queue queue = clCreateCommandQueueWithProperties(context, device, nullptr, &err);
  ASSERT_EQ(err, CL_SUCCESS);
  objects.push_back(crux_test_interop_create(CRUX_OMP_FR_OPENCL));
  crux_test_interop_set_ptr(objects.back(), CRUX_OMP_IPR_PLATFORM, platform);
  crux_test_interop_set_ptr(objects.back(), CRUX_OMP_IPR_DEVICE, device);
  crux_test_interop_set_ptr(objects.back(), CRUX_OMP_IPR_DEVICE_CONTEXT, context);
  crux_test_interop_set_ptr(objects.back(), CRUX_OMP_IPR_TARGETSYNC, queue);

  crux_host_sycl::set_emulated_devices(crux_host_sycl::parse_emulated_devices("0x8086:0x0bd5"));
  sycl::device gpu{sycl::gpu_selector_v};
  int basalt_context = 0, basalt_queue = 0;
  objects.push_back(crux_test_interop_create(CRUX_OMP_FR_BASALT));
  crux_test_interop_set_ptr(objects.back(), CRUX_OMP_IPR_PLATFORM,
                            sycl::get_native<sycl::backend::ext_veld_basalt>(gpu.get_platform()));
  crux_test_interop_set_ptr(objects.back(), CRUX_OMP_IPR_DEVICE, sycl::get_native<sycl::backend::ext_veld_basalt>(gpu));
  crux_test_interop_set_ptr(objects.back(), CRUX_OMP_IPR_DEVICE_CONTEXT, &basalt_context);
  crux_test_interop_set_ptr(objects.back(), CRUX_OMP_IPR_TARGETSYNC, &basalt_queue);

  const int status_after[] = {7, 7, 0};
  for (std::size_t k = 0; k < objects.size(); ++k) {
    SCOPED_TRACE(k);
    std::vector<float> a = {-1.f, 2.f, -3.f}, r(3, -7.f);
    trxSetErrStatus(7);
    crux_vm_vsabs_omp_offload_lp64(3, a.data(), r.data(), objects[k]);
    EXPECT_EQ(r, (std::vector<float>{1.f, 2.f, 3.f}));
    EXPECT_EQ(trxGetErrStatus(), status_after[k]);
    crux_test_interop_destroy(objects[k]);
  }
  trxClearErrStatus();
  crux_host_sycl::reset_emulated_devices();
}

// Zero and negative increments on the kernel road (emulated Basalt GPU).
TEST(AbsEntriesInterop, IncrementsOnTheKernelRoad) {
  crux_host_sycl::set_emulated_devices(crux_host_sycl::parse_emulated_devices("0x8086:0x0bd5"));
  sycl::device gpu{sycl::gpu_selector_v};
  int basalt_context = 0, basalt_queue = 0;
  crux_test_interop* interop = crux_test_interop_create(CRUX_OMP_FR_BASALT);
  crux_test_interop_set_ptr(interop, CRUX_OMP_IPR_PLATFORM,
                            sycl::get_native<sycl::backend::ext_veld_basalt>(gpu.get_platform()));
  crux_test_interop_set_ptr(interop, CRUX_OMP_IPR_DEVICE, sycl::get_native<sycl::backend::ext_veld_basalt>(gpu));
  crux_test_interop_set_ptr(interop, CRUX_OMP_IPR_DEVICE_CONTEXT, &basalt_context);
  crux_test_interop_set_ptr(interop, CRUX_OMP_IPR_TARGETSYNC, &basalt_queue);
  const double a[4] = {-1., -2., -3., -4.};
  const struct {
    std::int64_t n, inca, incr;
    double expected[4];
  } table[] = {
      {4, 0, 1, {1., 1., 1., 1.}},
      {2, 2, 1, {1., 3., -7., -7.}},
      {2, 1, 2, {1., -7., 2., -7.}},
      {3, -1, 1, {-7., -7., -7., -7.}},
      {1, -1, -1, {1., -7., -7., -7.}},
  };
  for (const auto& t : table) {
    SCOPED_TRACE(testing::Message() << t.n << " " << t.inca << " " << t.incr);
    double r[4] = {-7., -7., -7., -7.};
    crux_vm_vmdabsi_omp_offload_ilp64(t.n, a, t.inca, r, t.incr, 3, interop);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(r[k], t.expected[k]) << k;
  }
  crux_test_interop_destroy(interop);
  crux_host_sycl::reset_emulated_devices();
}
