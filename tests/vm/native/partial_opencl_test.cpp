// The OpenCL loader against a runtime that lacks one of its entry points
// (fake_opencl.c exports the first four of the list only).
#define CL_TARGET_OPENCL_VERSION 300
#include <CL/cl.h>
#include <gtest/gtest.h>

#include "native/runtime_loaders.hpp"

extern "C" {
extern decltype(&::clGetSupportedImageFormats) crux_fp_clGetSupportedImageFormats;
extern decltype(&::clUnloadPlatformCompiler) crux_fp_clUnloadPlatformCompiler;
extern decltype(&::clGetPlatformIDs) crux_fp_clGetPlatformIDs;
extern decltype(&::clSVMFree) crux_fp_clSVMFree;
cl_int crux_clGetSupportedImageFormats(cl_context, cl_mem_flags, cl_mem_object_type, cl_uint, cl_image_format*,
                                       cl_uint*);
cl_int crux_clGetPlatformIDs(cl_uint, cl_platform_id*, cl_uint*);
cl_mem crux_clCreateBuffer(cl_context, cl_mem_flags, size_t, void*, cl_int*);
void crux_clSVMFree(cl_context, void*);
}

TEST(PartialOpenCl, NamesBeforeTheMissingOneStayUsable) {
  EXPECT_EQ(crux_cl_load_lib(), -1);
  EXPECT_NE(crux_fp_clGetSupportedImageFormats, nullptr);
  EXPECT_NE(crux_fp_clUnloadPlatformCompiler, nullptr);
  EXPECT_EQ(crux_fp_clGetPlatformIDs, nullptr);
  EXPECT_EQ(crux_fp_clSVMFree, nullptr);
  cl_uint formats = 0;
  EXPECT_EQ(crux_clGetSupportedImageFormats(nullptr, 0, 0, 0, nullptr, &formats), -1234);
  EXPECT_EQ(formats, 5u);
  EXPECT_EQ(crux_cl_load_lib(), -1);
}

TEST(PartialOpenCl, InitStopsBeforeTheOpenMpRuntime) {
  // The OpenMP offload runtime is on the search path of this test, but a
  // failed OpenCL load leaves it unopened.
  EXPECT_EQ(crux_cl_init(), -1);
  EXPECT_EQ(crux_fp_omp_get_interop_int, nullptr);
}

TEST(PartialOpenClDeathTest, MissingEntryPointEndsTheProcess) {
  EXPECT_EXIT(crux_clGetPlatformIDs(0, nullptr, nullptr), testing::ExitedWithCode(2), "'clGetPlatformIDs'");
  EXPECT_EXIT(crux_clCreateBuffer(nullptr, 0, 0, nullptr, nullptr), testing::ExitedWithCode(2), "'clCreateBuffer'");
  EXPECT_EXIT(crux_clSVMFree(nullptr, nullptr), testing::ExitedWithCode(2), "'clSVMFree'");
}
