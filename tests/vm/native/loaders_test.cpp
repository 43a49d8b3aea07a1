// Run-time loaders of the OpenCL and OpenMP offload runtimes, in a process
// that finds the system's OpenCL ICD loader and no OpenMP offload runtime.
#define CL_TARGET_OPENCL_VERSION 300
#include <CL/cl.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "native/runtime_loaders.hpp"

extern "C" {
extern decltype(&::clGetPlatformIDs) crux_fp_clGetPlatformIDs;
extern decltype(&::clSVMFree) crux_fp_clSVMFree;
extern decltype(&::clGetSupportedImageFormats) crux_fp_clGetSupportedImageFormats;
cl_int crux_clGetPlatformIDs(cl_uint, cl_platform_id*, cl_uint*);
cl_int crux_clGetPlatformInfo(cl_platform_id, cl_platform_info, size_t, void*, size_t*);
}

TEST(OpenClLoader, LoadsAllEntryPointsOnce) {
  EXPECT_EQ(crux_fp_clGetPlatformIDs, nullptr);
  EXPECT_EQ(crux_cl_load_lib(), 0);
  EXPECT_NE(crux_fp_clGetSupportedImageFormats, nullptr);
  EXPECT_NE(crux_fp_clSVMFree, nullptr);  // the last of the list
  auto first = crux_fp_clGetPlatformIDs;
  EXPECT_EQ(crux_cl_load_lib(), 0);
  EXPECT_EQ(crux_fp_clGetPlatformIDs, first);
}

TEST(OpenClLoader, PassThroughLoadsOnFirstUseAndForwards) {
  // No explicit load: the pass-through opens the runtime itself.
  cl_uint count = 0;
  ASSERT_EQ(crux_clGetPlatformIDs(0, nullptr, &count), CL_SUCCESS);
  ASSERT_GT(count, 0u);
  std::vector<cl_platform_id> ids(count);
  ASSERT_EQ(crux_clGetPlatformIDs(count, ids.data(), nullptr), CL_SUCCESS);
  char name[256] = {};
  EXPECT_EQ(crux_clGetPlatformInfo(ids[0], CL_PLATFORM_NAME, sizeof name, name, nullptr), CL_SUCCESS);
  EXPECT_NE(name[0], '\0');
  // Errors of the runtime come back unchanged.
  EXPECT_EQ(crux_clGetPlatformIDs(0, nullptr, nullptr), CL_INVALID_VALUE);
}

TEST(OpenClLoader, InitReportsTheMissingOpenMpRuntime) {
  EXPECT_EQ(crux_cl_init(), -2);
  EXPECT_EQ(crux_cl_load_lib(), 0);
}

TEST(OpenMpLoader, FailedLoadIsFinal) {
  EXPECT_EQ(crux_omp_load_lib(), -1);
  EXPECT_EQ(crux_omp_load_lib(), -1);
  EXPECT_EQ(crux_fp_omp_get_interop_int, nullptr);
  EXPECT_EQ(crux_fp_ompx_interop_add_completion_callback, nullptr);
}

TEST(OpenMpLoaderDeathTest, MissingRuntimeEndsTheProcessAtTheFirstQuery) {
  int rc = 0;
  EXPECT_EXIT(crux_omp_get_interop_int(nullptr, -1, &rc), testing::ExitedWithCode(2), "'omp_get_interop_int'");
  EXPECT_EXIT(crux_omp_get_interop_ptr(nullptr, -9, &rc), testing::ExitedWithCode(2), "'omp_get_interop_ptr'");
}

TEST(OpenMpLoader, ConcurrentFirstLoadsAgree) {
  std::vector<int> results(8, 1);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) threads.emplace_back([&results, i] { results[i] = crux_omp_load_lib(); });
  for (auto& t : threads) t.join();
  for (int r : results) EXPECT_EQ(r, -1);
}
