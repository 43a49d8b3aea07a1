// Interoperability round trips: real OpenCL handles from the ICD loader
// (skipped when no OpenCL platform is installed) and Basalt handles.
#include <gtest/gtest.h>

#include <CL/cl.h>

#include <crux_host_sycl/config.hpp>
#include <sycl/sycl.hpp>

namespace {

sycl::errc code_of(const sycl::exception& e) { return static_cast<sycl::errc>(e.code().value()); }

template <class F>
sycl::errc error_of(F f) {
  try {
    f();
  } catch (const sycl::exception& e) {
    return code_of(e);
  }
  return sycl::errc::success;
}

using handle = sycl::detail::native_handle_type;
template <class T>
handle h(T p) { return reinterpret_cast<handle>(p); }

struct opencl_objects {
  cl_platform_id platform = nullptr;
  cl_device_id device = nullptr;
  cl_context context = nullptr;
  cl_command_queue queue = nullptr;
  ~opencl_objects() {
    if (queue) clReleaseCommandQueue(queue);
    if (context) clReleaseContext(context);
  }
};

TEST(Interop, OpenClRoundTrips) {
  opencl_objects cl;
  cl_uint n = 0;
  if (clGetPlatformIDs(1, &cl.platform, &n) != CL_SUCCESS || n == 0 ||
      clGetDeviceIDs(cl.platform, CL_DEVICE_TYPE_ALL, 1, &cl.device, &n) != CL_SUCCESS || n == 0)
    GTEST_SKIP() << "no OpenCL platform";
  cl_int rc = 0;
  cl.context = clCreateContext(nullptr, 1, &cl.device, nullptr, nullptr, &rc);
  ASSERT_EQ(rc, CL_SUCCESS);
  cl.queue = clCreateCommandQueueWithProperties(cl.context, cl.device, nullptr, &rc);
  ASSERT_EQ(rc, CL_SUCCESS);

  const sycl::platform p = sycl::detail::make_platform(h(cl.platform), sycl::backend::opencl);
  EXPECT_EQ(p.get_backend(), sycl::backend::opencl);
  EXPECT_EQ(p, sycl::detail::make_platform(h(cl.platform), sycl::backend::opencl));
  EXPECT_EQ(sycl::get_native<sycl::backend::opencl>(p), cl.platform);

  const sycl::device d = sycl::detail::make_device(h(cl.device), sycl::backend::opencl);
  EXPECT_EQ(d, sycl::detail::make_device(h(cl.device), sycl::backend::opencl));
  EXPECT_EQ(d.get_platform(), p);
  cl_uint vendor = 0;
  clGetDeviceInfo(cl.device, CL_DEVICE_VENDOR_ID, sizeof vendor, &vendor, nullptr);
  EXPECT_EQ(d.get_info<sycl::info::device::vendor_id>(), vendor);
  cl_device_fp_config dbl = 0;
  clGetDeviceInfo(cl.device, CL_DEVICE_DOUBLE_FP_CONFIG, sizeof dbl, &dbl, nullptr);
  EXPECT_EQ(d.get_info<sycl::info::device::double_fp_config>().empty(), dbl == 0);
  cl_device_id dn = sycl::get_native<sycl::backend::opencl>(d);
  EXPECT_EQ(dn, cl.device);
  clReleaseDevice(dn);

  const sycl::context c = sycl::detail::make_context(h(cl.context), {}, sycl::backend::opencl, false, {});
  ASSERT_EQ(c.get_devices().size(), 1u);
  EXPECT_EQ(c.get_devices()[0], d);
  cl_context cn = sycl::get_native<sycl::backend::opencl>(c);
  EXPECT_EQ(cn, cl.context);
  clReleaseContext(cn);

  sycl::queue q = sycl::detail::make_queue(h(cl.queue), 0, c, nullptr, true, {}, {}, sycl::backend::opencl);
  EXPECT_EQ(q.get_device(), d);
  EXPECT_EQ(q.get_context(), c);
  cl_command_queue qn = sycl::get_native<sycl::backend::opencl>(q);
  EXPECT_EQ(qn, cl.queue);
  clReleaseCommandQueue(qn);

  // Kernels of the interop queue run on the host.
  auto* v = sycl::malloc_device<int>(100, q);
  q.parallel_for(sycl::range<1>(100), [=](sycl::id<1> i) { v[i] = static_cast<int>(i) + 1; }).wait_and_throw();
  int last = 0;
  q.memcpy(&last, v + 99, sizeof last).wait();
  EXPECT_EQ(last, 100);
  EXPECT_EQ(sycl::get_pointer_type(v, c), sycl::usm::alloc::device);
  sycl::free(v, q);

  // Handles of another backend.
  EXPECT_EQ(error_of([&] { sycl::get_native<sycl::backend::ext_veld_basalt>(c); }), sycl::errc::backend_mismatch);
  EXPECT_EQ(error_of([&] { sycl::get_native<sycl::backend::opencl>(sycl::queue(sycl::cpu_selector_v)); }),
            sycl::errc::backend_mismatch);
  EXPECT_EQ(error_of([&] {
              sycl::detail::make_queue(h(cl.queue), 0, c, nullptr, true, {}, {}, sycl::backend::ext_veld_basalt);
            }),
            sycl::errc::backend_mismatch);
}

class BasaltInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    crux_host_sycl::device_config tiled;
    tiled.vendor_id = 0x8086;
    tiled.device_id = 0x0bd5;
    tiled.sub_devices = 2;
    tiled.native_handle = &device_token_;  // a handle made by the test
    crux_host_sycl::device_config plain;
    plain.vendor_id = 0x8086;
    plain.device_id = 0x56c0;
    crux_host_sycl::set_emulated_devices({tiled, plain});
  }
  void TearDown() override { crux_host_sycl::reset_emulated_devices(); }
  int device_token_ = 0;
};

TEST_F(BasaltInterop, HandlesRoundTrip) {
  const auto gpus = sycl::device::get_devices(sycl::info::device_type::gpu);
  ASSERT_EQ(gpus.size(), 2u);
  const sycl::device& tiled = gpus[0];
  EXPECT_EQ(sycl::get_native<sycl::backend::ext_veld_basalt>(tiled), &device_token_);

  const sycl::platform p = tiled.get_platform();
  void* ph = sycl::get_native<sycl::backend::ext_veld_basalt>(p);
  EXPECT_EQ(sycl::detail::make_platform(h(ph), sycl::backend::ext_veld_basalt), p);
  for (const auto& d : gpus)
    EXPECT_EQ(sycl::detail::make_device(h(sycl::get_native<sycl::backend::ext_veld_basalt>(d)),
                                        sycl::backend::ext_veld_basalt),
              d);
  // A sub-device is found by its handle once the device has been partitioned.
  const auto subs = tiled.create_sub_devices<sycl::info::partition_property::partition_by_affinity_domain>(
      sycl::info::partition_affinity_domain::next_partitionable);
  EXPECT_EQ(sycl::detail::make_device(h(sycl::get_native<sycl::backend::ext_veld_basalt>(subs[1])),
                                      sycl::backend::ext_veld_basalt),
            subs[1]);
  int unknown = 0;
  EXPECT_EQ(error_of([&] { sycl::detail::make_device(h(&unknown), sycl::backend::ext_veld_basalt); }),
            sycl::errc::invalid);

  // Contexts and queues from handles the test makes up.
  int ctx_token = 0, queue_token = 0, list_token = 0;
  const sycl::context c =
      sycl::detail::make_context(h(&ctx_token), {}, sycl::backend::ext_veld_basalt, true, {tiled});
  EXPECT_EQ(c, sycl::detail::make_context(h(&ctx_token), {}, sycl::backend::ext_veld_basalt, true, {tiled}));
  EXPECT_EQ(sycl::get_native<sycl::backend::ext_veld_basalt>(c), &ctx_token);
  EXPECT_EQ(c.get_devices(), std::vector<sycl::device>{tiled});
  sycl::queue q = sycl::detail::make_queue(h(&queue_token), 0, c, &tiled, true, {}, {}, sycl::backend::ext_veld_basalt);
  sycl::queue l = sycl::detail::make_queue(h(&list_token), 1, c, nullptr, true, {}, {}, sycl::backend::ext_veld_basalt);
  EXPECT_EQ(sycl::get_native<sycl::backend::ext_veld_basalt>(q), &queue_token);
  EXPECT_EQ(sycl::get_native<sycl::backend::ext_veld_basalt>(l), &list_token);
  EXPECT_EQ(l.get_device(), tiled);
  auto* v = sycl::malloc_shared<float>(3, l);
  l.parallel_for(sycl::range<1>(3), [=](sycl::id<1> i) { v[i] = 1.5f; }).wait();
  EXPECT_EQ(v[2], 1.5f);
  sycl::free(v, l);

  // The default context's handle, made on first request, maps back to it.
  const sycl::context dc = sycl::queue(tiled).get_context();
  void* dch = sycl::get_native<sycl::backend::ext_veld_basalt>(dc);
  EXPECT_EQ(sycl::detail::make_context(h(dch), {}, sycl::backend::ext_veld_basalt, true, {}), dc);

  EXPECT_EQ(error_of([&] { sycl::get_native<sycl::backend::opencl>(tiled); }), sycl::errc::backend_mismatch);
  EXPECT_EQ(error_of([&] {
              sycl::detail::make_context(h(&ctx_token), {}, sycl::backend::opencl, false, {tiled});
            }),
            sycl::errc::backend_mismatch);
}

}  // namespace
