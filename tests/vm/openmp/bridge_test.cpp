// OpenMP offload bridge: interop objects to queues, the one-call-at-a-time
// guard, and the status hand-back to the classic error status.
#define CL_TARGET_OPENCL_VERSION 300
#include <CL/cl.h>
#include <crux_core.h>
#include <crux_omptarget_test.h>
#include <gtest/gtest.h>

#include <crux_host_sycl/config.hpp>

#include <cstdlib>
#include <stdexcept>
#include <sycl/sycl.hpp>

#include "core/global_state.hpp"
#include "openmp/bridge.hpp"
#include "records/input.hpp"

namespace omp = veld::crux::vm::detail::openmp;
namespace detail = veld::crux::vm::detail;

namespace {

constexpr int kQuickExitStatus = 173;  // quick_exit(-83)

struct Interop {
  explicit Interop(int fr) : p(crux_test_interop_create(fr)) {}
  ~Interop() { crux_test_interop_destroy(p); }
  Interop& ptr(int property, void* v) {
    crux_test_interop_set_ptr(p, property, v);
    return *this;
  }
  crux_test_interop* p;
};

// Real OpenCL handles of the first device of the first platform, with two
// command queues.
struct OpenClHandles {
  cl_platform_id platform = nullptr;
  cl_device_id device = nullptr;
  cl_context context = nullptr;
  cl_command_queue queue[2] = {};
  bool ok = false;
  OpenClHandles() {
    cl_uint n = 0;
    if (clGetPlatformIDs(1, &platform, &n) != CL_SUCCESS || n == 0) return;
    if (clGetDeviceIDs(platform, CL_DEVICE_TYPE_ALL, 1, &device, nullptr) != CL_SUCCESS) return;
    cl_int err = 0;
    context = clCreateContext(nullptr, 1, &device, nullptr, nullptr, &err);
    if (err != CL_SUCCESS) return;
    for (auto& q : queue) {
      q = clCreateCommandQueueWithProperties(context, device, nullptr, &err);
      if (err != CL_SUCCESS) return;
    }
    ok = true;
  }
  void fill(Interop& i, cl_command_queue q) const {
    i.ptr(CRUX_OMP_IPR_PLATFORM, platform)
        .ptr(CRUX_OMP_IPR_DEVICE, device)
        .ptr(CRUX_OMP_IPR_DEVICE_CONTEXT, context)
        .ptr(CRUX_OMP_IPR_TARGETSYNC, q);
  }
};

const OpenClHandles& opencl() {
  static OpenClHandles h;
  return h;
}

constexpr sycl::backend kBasalt = sycl::backend::ext_veld_basalt;

// One emulated Basalt GPU that splits into two tiles.
sycl::device basalt_root() {
  static const bool configured = [] {
    crux_host_sycl::set_emulated_devices(crux_host_sycl::parse_emulated_devices("0x8086:0x0bd5:tiles=2"));
    return true;
  }();
  (void)configured;
  for (const auto& p : sycl::platform::get_platforms())
    if (p.get_backend() == kBasalt) return p.get_devices(sycl::info::device_type::all).front();
  throw std::runtime_error("no emulated Basalt device");
}

}  // namespace

TEST(InteropQueue, BasaltObjectsAndTheirQueueChanges) {
  const sycl::device root = basalt_root();
  int native_context = 0, native_queue[2] = {};
  Interop i(CRUX_OMP_FR_BASALT);
  i.ptr(CRUX_OMP_IPR_PLATFORM, sycl::get_native<kBasalt>(root.get_platform()))
      .ptr(CRUX_OMP_IPR_DEVICE, sycl::get_native<kBasalt>(root))
      .ptr(CRUX_OMP_IPR_DEVICE_CONTEXT, &native_context)
      .ptr(CRUX_OMP_IPR_TARGETSYNC, &native_queue[0]);
  crux_test_interop_set_int(i.p, CRUX_OMP_IPR_BASALT_COMMAND_LIST, 1);
  omp::PluginType plugin = omp::plugin_not_set;
  sycl::queue* q1 = omp::get_interop_queue(i.p, &plugin);
  EXPECT_EQ(plugin, omp::plugin_basalt);
  EXPECT_EQ(q1->get_backend(), kBasalt);
  EXPECT_TRUE(q1->get_device() == root);
  EXPECT_EQ(sycl::get_native<kBasalt>(*q1), &native_queue[0]);
  EXPECT_EQ(omp::get_interop_queue(i.p, nullptr), q1);
  // Only the targetsync handle changed: a new queue in the same context (the
  // old one is deleted, so it is not touched again).
  const sycl::context context = q1->get_context();
  i.ptr(CRUX_OMP_IPR_TARGETSYNC, &native_queue[1]);
  sycl::queue* q2 = omp::get_interop_queue(i.p, nullptr);
  EXPECT_NE(q2, q1);
  EXPECT_EQ(sycl::get_native<kBasalt>(*q2), &native_queue[1]);
  EXPECT_TRUE(q2->get_context() == context);
}

TEST(InteropQueue, BasaltSubDeviceAndUnexposedDevice) {
  const sycl::device root = basalt_root();
  auto tiles = root.create_sub_devices<sycl::info::partition_property::partition_by_affinity_domain>(
      sycl::info::partition_affinity_domain::next_partitionable);
  ASSERT_EQ(tiles.size(), 2u);
  int native_context = 0, native_queue = 0, unknown = 0;
  Interop i(CRUX_OMP_FR_BASALT);
  i.ptr(CRUX_OMP_IPR_PLATFORM, sycl::get_native<kBasalt>(root.get_platform()))
      .ptr(CRUX_OMP_IPR_DEVICE, sycl::get_native<kBasalt>(tiles[1]))
      .ptr(CRUX_OMP_IPR_DEVICE_CONTEXT, &native_context)
      .ptr(CRUX_OMP_IPR_TARGETSYNC, &native_queue);
  sycl::queue* q = omp::get_interop_queue(i.p, nullptr);
  EXPECT_EQ(sycl::get_native<kBasalt>(q->get_device()), sycl::get_native<kBasalt>(tiles[1]));
  i.ptr(CRUX_OMP_IPR_DEVICE, &unknown);
  EXPECT_THROW(omp::get_interop_queue(i.p, nullptr), sycl::exception);
}

TEST(InteropQueue, SyclForeignRuntimeGivesTheRuntimesOwnQueue) {
  sycl::queue q;
  Interop i(CRUX_OMP_FR_SYCL);
  i.ptr(CRUX_OMP_IPR_TARGETSYNC, &q);
  omp::PluginType plugin = omp::plugin_not_set;
  EXPECT_EQ(omp::get_interop_queue(i.p, &plugin), &q);
  EXPECT_EQ(plugin, omp::plugin_sycl);
  EXPECT_EQ(omp::get_interop_queue(i.p, nullptr), &q);
}

TEST(InteropQueue, OpenClSameObjectTwiceMakesNothingNew) {
  const auto& cl = opencl();
  ASSERT_TRUE(cl.ok);
  Interop i(CRUX_OMP_FR_OPENCL);
  cl.fill(i, cl.queue[0]);
  omp::PluginType plugin = omp::plugin_not_set;
  sycl::queue* q1 = omp::get_interop_queue(i.p, &plugin);
  EXPECT_EQ(plugin, omp::plugin_opencl);
  ASSERT_NE(q1, nullptr);
  EXPECT_EQ(q1->get_backend(), sycl::backend::opencl);
  EXPECT_EQ(omp::get_interop_queue(i.p, nullptr), q1);
}

TEST(InteropQueue, OpenClNewTargetsyncMakesOnlyANewQueueAndKeepsTheOld) {
  const auto& cl = opencl();
  ASSERT_TRUE(cl.ok);
  Interop i(CRUX_OMP_FR_OPENCL);
  cl.fill(i, cl.queue[0]);
  sycl::queue* q1 = omp::get_interop_queue(i.p, nullptr);
  const sycl::context c1 = q1->get_context();
  i.ptr(CRUX_OMP_IPR_TARGETSYNC, cl.queue[1]);
  sycl::queue* q2 = omp::get_interop_queue(i.p, nullptr);
  EXPECT_NE(q1, q2);
  EXPECT_TRUE(q2->get_context() == c1);
  q1->wait();  // the replaced queue stays alive
}

// A queue of the OpenMP runtime (foreign runtime SYCL) must not stand in for
// an OpenCL interop object whose handles did not change.
TEST(InteropQueue, OpenClAfterSyclForeignRuntimeGetsItsOwnQueueBack) {
  const auto& cl = opencl();
  ASSERT_TRUE(cl.ok);
  Interop a(CRUX_OMP_FR_OPENCL);
  cl.fill(a, cl.queue[0]);
  sycl::queue* qa = omp::get_interop_queue(a.p, nullptr);
  sycl::queue runtime_queue;
  Interop b(CRUX_OMP_FR_SYCL);
  b.ptr(CRUX_OMP_IPR_TARGETSYNC, &runtime_queue);
  EXPECT_EQ(omp::get_interop_queue(b.p, nullptr), &runtime_queue);
  sycl::queue* again = omp::get_interop_queue(a.p, nullptr);
  EXPECT_NE(again, &runtime_queue);
  EXPECT_EQ(again->get_backend(), sycl::backend::opencl);
  EXPECT_TRUE(again->get_context() == qa->get_context());
  runtime_queue.wait();  // never deleted by the bridge
}

TEST(InteropQueueDeathTest, FatalMessages) {
  {
    Interop i(5);
    EXPECT_EXIT(omp::get_interop_queue(i.p, nullptr), testing::ExitedWithCode(kQuickExitStatus),
                "\n3ГГОГ: plugin_type=5 which is unsupported");
  }
  {
    Interop i(CRUX_OMP_FR_SYCL);
    crux_test_interop_fail(i.p, CRUX_OMP_IPR_FR_ID, -6);
    EXPECT_EXIT(omp::get_interop_queue(i.p, nullptr), testing::ExitedWithCode(kQuickExitStatus),
                "rc=-6 when omp_get_interop_int.op, omp_ipr_fr_id.");
  }
  struct {
    int property;
    const char* message;
  } const failing[] = {
      {CRUX_OMP_IPR_PLATFORM, "interop, omp_ipr_platform., rc= -6"},
      {CRUX_OMP_IPR_DEVICE, "interop, omp_ipr_device., rc= -6"},
      {CRUX_OMP_IPR_DEVICE_CONTEXT, "interop, omp_ipr_device_context., rc= -6"},
      {CRUX_OMP_IPR_TARGETSYNC, "interop, omp_ipr_targetsync., rc= -6"},
  };
  for (const auto& f : failing) {
    SCOPED_TRACE(f.message);
    const auto& cl = opencl();
    ASSERT_TRUE(cl.ok);
    Interop i(CRUX_OMP_FR_OPENCL);
    cl.fill(i, cl.queue[0]);
    crux_test_interop_fail(i.p, f.property, -6);
    EXPECT_EXIT(omp::get_interop_queue(i.p, nullptr), testing::ExitedWithCode(kQuickExitStatus), f.message);
  }
  {
    // A null handle reported as success.
    Interop i(CRUX_OMP_FR_OPENCL);
    i.ptr(CRUX_OMP_IPR_PLATFORM, nullptr);
    EXPECT_EXIT(omp::get_interop_queue(i.p, nullptr), testing::ExitedWithCode(kQuickExitStatus),
                "Singleton::swap.. received ptr=.* void_index= 1");
  }
}

TEST(SafeCall, ReturnsTheEventAndLetsExceptionsThrough) {
  sycl::queue q;
  detail::input::usm::linear::v11<float, float> rec;
  rec.set_common("abs", q, 0, std::vector<sycl::event>{}, veld::crux::vm::enums::mode(0));
  int calls = 0;
  auto ok = [&](const detail::input::vxx&) {
    ++calls;
    return detail::get_null_event();
  };
  auto throws = [&](const detail::input::vxx&) -> sycl::event { throw std::runtime_error("dispatcher"); };
  EXPECT_TRUE(omp::safe_call(ok, rec, nullptr) == detail::get_null_event());
  EXPECT_THROW(omp::safe_call(throws, rec, nullptr), std::runtime_error);
  omp::safe_call(ok, rec, nullptr);  // the guard was released
  EXPECT_EQ(calls, 2);
  EXPECT_THROW(omp::safe_call({}, rec, nullptr), std::bad_function_call);
}

TEST(SafeCallDeathTest, SecondCallWhileOneRunsEndsTheProcess) {
  sycl::queue q;
  detail::input::usm::linear::v11<float, float> rec;
  rec.set_common("abs", q, 0, std::vector<sycl::event>{}, veld::crux::vm::enums::mode(0));
  auto nested = [&](const detail::input::vxx& r) {
    return omp::safe_call([](const detail::input::vxx&) { return detail::get_null_event(); }, r, nullptr);
  };
  EXPECT_EXIT(omp::safe_call(nested, rec, nullptr), testing::ExitedWithCode(kQuickExitStatus),
              "call_return > 0: 1");
}

TEST(SafeCallDeathTest, ExitDuringAnOffloadCallEndsTheProcessWithAMessage) {
  sycl::queue q;
  detail::input::usm::linear::v11<float, float> rec;
  rec.set_common("abs", q, 0, std::vector<sycl::event>{}, veld::crux::vm::enums::mode(0));
  auto leaves = [](const detail::input::vxx&) -> sycl::event { std::exit(0); };
  EXPECT_EXIT(omp::safe_call(leaves, rec, nullptr), testing::ExitedWithCode(kQuickExitStatus),
              "there is an Offload computation in the middle; GPU runtime left first.");
}

TEST(StatusHandBack, ClassicCodeOfAStatusWord) {
  const struct {
    std::uint32_t word;
    int code;
  } table[] = {{0x0, 0},  {0x1, 1},   {0x2, 2},    {0x4, 3},     {0x8, 4},     {0x10, 0},
               {0x80, 1000}, {0x3, 0}, {0x100, 0}, {0x180, 0}, {0x81, 0}};
  for (const auto& t : table) EXPECT_EQ(omp::classic_code_of_status(t.word), t.code) << std::hex << t.word;
}

TEST(StatusHandBack, SynchronizeSetsTheClassicStatusOnlyAfterAKernel) {
  sycl::queue q;
  Interop i(CRUX_OMP_FR_SYCL);
  i.ptr(CRUX_OMP_IPR_TARGETSYNC, &q);
  sycl::event kernel = q.parallel_for(sycl::range<1>(1), [](sycl::id<1>) {});
  const struct {
    std::uint32_t word;
    bool call_ok;
    bool kernel_event;
    int expected;
  } table[] = {
      {0x80, true, true, 1000}, {0x3, true, true, 0},  {0x0, true, true, 0},   {0x4, true, true, 3},
      {0x4, false, true, 7},    {0x4, true, false, 7}, {0x100, true, true, 0},
  };
  for (const auto& t : table) {
    SCOPED_TRACE(t.word);
    trxSetErrStatus(7);
    detail::set_status(&q, veld::crux::vm::enums::status(t.word));
    omp::synchronize(i.p, t.call_ok, t.kernel_event ? kernel : detail::get_null_event());
    EXPECT_EQ(trxGetErrStatus(), t.expected);
    EXPECT_EQ(static_cast<std::uint32_t>(detail::get_status(&q).second), t.word);  // left unchanged
  }
  trxSetErrStatus(7);
  omp::synchronize(nullptr, true, kernel);
  EXPECT_EQ(trxGetErrStatus(), 7);
  trxClearErrStatus();
}
