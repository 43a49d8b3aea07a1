// Native-handle caches and the Basalt device finders, with the stand-in
// OpenMP runtime.
#define CL_TARGET_OPENCL_VERSION 300
#include <CL/cl.h>
#include <crux_omptarget_test.h>
#include <gtest/gtest.h>

#include <crux_host_sycl/config.hpp>
#include <sycl/sycl.hpp>

#include "native/native_cache.hpp"

namespace gpu = veld::crux::gpu;

namespace {

constexpr sycl::backend kBasalt = sycl::backend::ext_veld_basalt;

struct OpenCl {
  cl_platform_id platform = nullptr;
  cl_device_id device = nullptr;
  cl_context context = nullptr;
  cl_command_queue queue = nullptr;
  bool ok = false;
  OpenCl() {
    cl_int err = 0;
    if (clGetPlatformIDs(1, &platform, nullptr) != CL_SUCCESS) return;
    if (clGetDeviceIDs(platform, CL_DEVICE_TYPE_ALL, 1, &device, nullptr) != CL_SUCCESS) return;
    context = clCreateContext(nullptr, 1, &device, nullptr, nullptr, &err);
    if (err != CL_SUCCESS) return;
    queue = clCreateCommandQueueWithProperties(context, device, nullptr, &err);
    ok = err == CL_SUCCESS;
  }
};

const OpenCl& opencl() {
  static OpenCl cl;
  return cl;
}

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

struct Interop {
  explicit Interop(int fr) : p(crux_test_interop_create(fr)) {}
  ~Interop() { crux_test_interop_destroy(p); }
  crux_test_interop* p;
};

}  // namespace

TEST(ContextCache, OneSyclContextPerNativeContextAndSecondKey) {
  const auto& cl = opencl();
  ASSERT_TRUE(cl.ok);
  int key_a = 0, key_b = 0;
  sycl::context* first = gpu::lookup_and_cache_qorp_context(cl.context, &key_a, gpu::crux_gpu_backend_opencl, nullptr);
  sycl::context* cached = gpu::lookup_and_cache_qorp_context(cl.context, &key_a, gpu::crux_gpu_backend_opencl, nullptr);
  sycl::context* other = gpu::lookup_and_cache_qorp_context(cl.context, &key_b, gpu::crux_gpu_backend_opencl, nullptr);
  EXPECT_NE(first, cached);  // the creating call returns its own object...
  EXPECT_TRUE(*first == *cached);  // ...referring to the cached context
  EXPECT_EQ(gpu::lookup_and_cache_qorp_context(cl.context, &key_a, gpu::crux_gpu_backend_opencl, nullptr), cached);
  // The second key makes an entry of its own (the runtime may still hand out
  // equal contexts for one native handle).
  sycl::context* other_cached =
      gpu::lookup_and_cache_qorp_context(cl.context, &key_b, gpu::crux_gpu_backend_opencl, nullptr);
  EXPECT_NE(other_cached, cached);
  EXPECT_NE(other_cached, other);
  EXPECT_EQ(cached->get_backend(), sycl::backend::opencl);
}

TEST(QueueCache, SecondLookupOfANativeQueueHitsTheCache) {
  const auto& cl = opencl();
  ASSERT_TRUE(cl.ok);
  sycl::context* ctx = gpu::lookup_and_cache_qorp_context(cl.context, nullptr, gpu::crux_gpu_backend_opencl, nullptr);
  sycl::queue* first = gpu::lookup_and_cache_qorp_queue(cl.queue, gpu::crux_gpu_backend_opencl, *ctx, nullptr);
  sycl::queue* cached = gpu::lookup_and_cache_qorp_queue(cl.queue, gpu::crux_gpu_backend_opencl, *ctx, nullptr);
  EXPECT_NE(first, cached);
  EXPECT_TRUE(*first == *cached);
  EXPECT_EQ(gpu::lookup_and_cache_qorp_queue(cl.queue, gpu::crux_gpu_backend_opencl, *ctx, nullptr), cached);
}

TEST(QueueAndContextCache, InteropObjects) {
  const auto& cl = opencl();
  ASSERT_TRUE(cl.ok);
  // Foreign runtime SYCL is taken as OpenCL.
  Interop i(CRUX_OMP_FR_SYCL);
  crux_test_interop_set_ptr(i.p, CRUX_OMP_IPR_DEVICE_CONTEXT, cl.context);
  crux_test_interop_set_ptr(i.p, CRUX_OMP_IPR_TARGETSYNC, cl.queue);
  sycl::queue* q = gpu::lookup_and_cache_qorp_queue_and_context(i.p);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->get_backend(), sycl::backend::opencl);
  EXPECT_EQ(crux_test_interop_query_count(i.p, CRUX_OMP_IPR_DEVICE), 0);
  sycl::queue* again = gpu::lookup_and_cache_qorp_queue_and_context(i.p);
  EXPECT_TRUE(*again == *q);

  // Any failed query gives null, and nothing is printed or cached.
  for (int property : {CRUX_OMP_IPR_FR_ID, CRUX_OMP_IPR_DEVICE_CONTEXT, CRUX_OMP_IPR_TARGETSYNC}) {
    Interop bad(CRUX_OMP_FR_OPENCL);
    crux_test_interop_set_ptr(bad.p, CRUX_OMP_IPR_DEVICE_CONTEXT, cl.context);
    crux_test_interop_set_ptr(bad.p, CRUX_OMP_IPR_TARGETSYNC, cl.queue);
    crux_test_interop_fail(bad.p, property, -6);
    EXPECT_EQ(gpu::lookup_and_cache_qorp_queue_and_context(bad.p), nullptr) << property;
  }
}

TEST(QueueAndContextCache, BasaltInteropObject) {
  sycl::device root = basalt_root();
  int native_context = 0, native_queue = 0;
  Interop i(CRUX_OMP_FR_BASALT);
  crux_test_interop_set_ptr(i.p, CRUX_OMP_IPR_DEVICE_CONTEXT, &native_context);
  crux_test_interop_set_ptr(i.p, CRUX_OMP_IPR_TARGETSYNC, &native_queue);
  crux_test_interop_set_ptr(i.p, CRUX_OMP_IPR_DEVICE, sycl::get_native<kBasalt>(root));
  crux_test_interop_set_int(i.p, CRUX_OMP_IPR_BASALT_COMMAND_LIST, 1);
  sycl::queue* q = gpu::lookup_and_cache_qorp_queue_and_context(i.p);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->get_backend(), kBasalt);
  EXPECT_TRUE(q->get_device() == root);
  Interop failing(CRUX_OMP_FR_BASALT);
  crux_test_interop_set_ptr(failing.p, CRUX_OMP_IPR_DEVICE_CONTEXT, &native_context);
  crux_test_interop_set_ptr(failing.p, CRUX_OMP_IPR_TARGETSYNC, &native_queue);
  crux_test_interop_fail(failing.p, CRUX_OMP_IPR_DEVICE, -6);
  EXPECT_EQ(gpu::lookup_and_cache_qorp_queue_and_context(failing.p), nullptr);
}

TEST(BasaltDevices, FindsRootAndSubDevicesByNativeHandle) {
  sycl::device root = basalt_root();
  EXPECT_TRUE(gpu::find_basalt_device(sycl::get_native<kBasalt>(root)) == root);
  auto tiles = root.create_sub_devices<sycl::info::partition_property::partition_by_affinity_domain>(
      sycl::info::partition_affinity_domain::next_partitionable);
  ASSERT_EQ(tiles.size(), 2u);
  void* tile_handle = sycl::get_native<kBasalt>(tiles[1]);
  sycl::device found = gpu::find_basalt_device(tile_handle);
  EXPECT_EQ(sycl::get_native<kBasalt>(found), tile_handle);
  int unknown = 0;
  try {
    gpu::find_basalt_device(&unknown);
    ADD_FAILURE() << "no exception";
  } catch (const sycl::exception& e) {
    EXPECT_EQ(e.code(), sycl::make_error_code(sycl::errc::invalid));
    EXPECT_STREQ(e.what(), "Native device isn't exposed to SYCL.");
  }
}

TEST(BasaltDevices, DeviceOfAnotherBackendIsAMismatch) {
  sycl::device cpu{sycl::cpu_selector_v};
  try {
    gpu::match_native_device(cpu, nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const sycl::exception& e) {
    EXPECT_EQ(e.code(), sycl::make_error_code(sycl::errc::backend_mismatch));
    EXPECT_STREQ(e.what(), "Backends mismatch");
  }
}

TEST(QueueCache, BasaltQueueUsesTheContextsFirstDevice) {
  sycl::device root = basalt_root();
  int native_context = 0, native_queue = 0;
  sycl::context* ctx = gpu::lookup_and_cache_qorp_context(&native_context, nullptr, gpu::crux_gpu_backend_basalt, &root);
  ASSERT_EQ(ctx->get_backend(), kBasalt);
  // The command-list query of a runtime that leaves the preset -1 counts as
  // failed: a command queue is made; the object need not be an interop here.
  Interop i(CRUX_OMP_FR_BASALT);
  crux_test_interop_set_int(i.p, CRUX_OMP_IPR_BASALT_COMMAND_LIST, 1);
  crux_test_interop_keep_rc_on_success(i.p, 1);
  sycl::queue* q = gpu::lookup_and_cache_qorp_queue(&native_queue, gpu::crux_gpu_backend_basalt, *ctx, i.p);
  EXPECT_TRUE(q->get_device() == root);
  EXPECT_EQ(crux_test_interop_query_count(i.p, CRUX_OMP_IPR_BASALT_COMMAND_LIST), 1);
}
