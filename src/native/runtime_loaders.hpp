// Run-time loaders of the OpenMP offload runtime and the OpenCL ICD loader.
//
// The library links against neither runtime.  It opens "libomptarget.so" and
// "libOpenCL.so.1" by file name on first use and reaches their entry points
// through exported function-pointer variables and exported pass-through
// functions with C linkage.  A load is tried once per process; its outcome is
// final.
#pragma once

#include <cstdint>

extern "C" {

// ---- OpenMP offload runtime -------------------------------------------------
using crux_omp_get_interop_int_t = std::intptr_t (*)(void* interop, int property, int* ret_code);
using crux_omp_get_interop_ptr_t = void* (*)(void* interop, int property, int* ret_code);
using crux_omp_get_interop_str_t = const char* (*)(void* interop, int property, int* ret_code);
using crux_ompx_interop_add_completion_callback_t = int (*)(void* a, void* b, void* c);

extern crux_omp_get_interop_int_t crux_fp_omp_get_interop_int;
extern crux_omp_get_interop_ptr_t crux_fp_omp_get_interop_ptr;
extern crux_omp_get_interop_str_t crux_fp_omp_get_interop_str;
extern crux_ompx_interop_add_completion_callback_t crux_fp_ompx_interop_add_completion_callback;

// 0 when the runtime is open and all four entry points resolved, -1 otherwise.
int crux_omp_load_lib(void);
std::intptr_t crux_omp_get_interop_int(void* interop, int property, int* ret_code);
void* crux_omp_get_interop_ptr(void* interop, int property, int* ret_code);
const char* crux_omp_get_interop_str(void* interop, int property, int* ret_code);
int crux_ompx_interop_add_completion_callback(void* a, void* b, void* c);

// ---- OpenCL ICD loader -----------------------------------------------------
// 0 when "libOpenCL.so.1" is open and all 98 entry points resolved, -1 otherwise.
int crux_cl_load_lib(void);
// Loads the OpenCL runtime, then the OpenMP runtime: 0, -1 (OpenCL failed) or
// -2 (OpenMP failed).
int crux_cl_init(void);

}  // extern "C"

// Interop property numbers of the OpenMP 5.1 interop interface, and the
// foreign-runtime numbers of the OpenMP additional definitions.
namespace veld::crux::omp_interop {
inline constexpr int fr_id = -1;           // omp_ipr_fr_id
inline constexpr int platform = -6;        // omp_ipr_platform
inline constexpr int device = -7;          // omp_ipr_device
inline constexpr int device_context = -8;  // omp_ipr_device_context
inline constexpr int targetsync = -9;      // omp_ipr_targetsync
inline constexpr int basalt_is_immediate_list = 10;  // runtime-specific, Basalt only

inline constexpr std::intptr_t fr_opencl = 3;
inline constexpr std::intptr_t fr_sycl = 4;
inline constexpr std::intptr_t fr_basalt = 6;
}  // namespace veld::crux::omp_interop
