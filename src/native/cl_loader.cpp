// Loader of the OpenCL ICD loader "libOpenCL.so.1" and the 98 OpenCL
// pass-throughs crux_cl<Fn> with their pointer variables crux_fp_cl<Fn>.
//
// The entry points are listed once, in resolution order, in cl_functions.inc
// (generated from the Khronos header); the pointer variables, the
// pass-throughs and the look-up slots all expand from that list; the load
// itself is the shared one of native/loader_once.hpp.
#define CL_TARGET_OPENCL_VERSION 300
#include <CL/cl.h>
#include <dlfcn.h>

#include <cstdint>
#include <type_traits>

#include "crux_core.h"
#include "native/loader_once.hpp"
#include "native/runtime_loaders.hpp"

namespace {

namespace loader = veld::crux::native::loader;

loader::state state;

// What a pass-through returns when the core library's exit comes back:
// 2 for an OpenCL status, a null handle or pointer, nothing for void.
template <class R>
R missing_entry_result() {
  if constexpr (std::is_void_v<R>)
    return;
  else if constexpr (std::is_pointer_v<R>)
    return nullptr;
  else
    return R(2);
}

}  // namespace

// The 98 pointer variables, null until the runtime is loaded.
extern "C" {
#define CRUX_CL_FN(R, name, params, args) decltype(&::name) crux_fp_##name;
#include "native/cl_functions.inc"
#undef CRUX_CL_FN
}

namespace {

void* open_runtime() {
  if (crux_serv_libc_is_static()) return dlopen("libOpenCL.so.1", RTLD_LAZY | RTLD_GLOBAL);
  void* lib = dlopen("libOpenCL.so.1", RTLD_LAZY);
  return lib ? lib : dlopen("libOpenCL.so.1", RTLD_LAZY | RTLD_GLOBAL);
}

const loader::slot slots[] = {
#define CRUX_CL_FN(R, name, params, args) {#name, [](void* sym) { loader::publish(&crux_fp_##name, sym); }},
#include "native/cl_functions.inc"
#undef CRUX_CL_FN
};
static_assert(sizeof(slots) / sizeof(slots[0]) == 98);

}  // namespace

extern "C" int crux_cl_load_lib(void) { return loader::load_once(state, open_runtime, slots); }

extern "C" int crux_cl_init(void) {
  if (crux_cl_load_lib() != 0) return -1;
  return crux_omp_load_lib() != 0 ? -2 : 0;
}

// Each pass-through forwards its arguments unchanged, loading the runtime on
// first use; a runtime without the entry point ends the process through the
// core library's interface exit.
#define CRUX_CL_FN(R, name, params, args)                                                          \
  extern "C" R crux_##name params {                                                                 \
    auto f = loader::resolve(&crux_fp_##name, crux_cl_load_lib, crux_serv_iface_exit, "'" #name "'"); \
    if (f) return f args;                                                                           \
    return missing_entry_result<R>();                                                               \
  }
#include "native/cl_functions.inc"
#undef CRUX_CL_FN
