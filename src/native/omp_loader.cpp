// Loader of the OpenMP offload runtime "libomptarget.so".
//
// The runtime is opened once, on first use, with lazy binding and global
// symbol visibility, and stays open for the life of the process.  Its four
// interop entry points are resolved in a fixed order; the ones resolved before
// a missing name stay usable even though the load as a whole counts as failed
// (the shared load of native/loader_once.hpp).
#include <dlfcn.h>

#include <cstdint>

#include "crux_core.h"
#include "native/loader_once.hpp"
#include "native/runtime_loaders.hpp"

extern "C" {
crux_omp_get_interop_int_t crux_fp_omp_get_interop_int;
crux_omp_get_interop_ptr_t crux_fp_omp_get_interop_ptr;
crux_omp_get_interop_str_t crux_fp_omp_get_interop_str;
crux_ompx_interop_add_completion_callback_t crux_fp_ompx_interop_add_completion_callback;
}

namespace {

namespace loader = veld::crux::native::loader;

loader::state state;

void* open_runtime() { return dlopen("libomptarget.so", RTLD_LAZY | RTLD_GLOBAL); }

template <class F>
F resolve(F* slot, const char* quoted_name) {
  return loader::resolve(slot, crux_omp_load_lib, crux_serv_exit, quoted_name);
}

}  // namespace

extern "C" int crux_omp_load_lib(void) {
  static const loader::slot slots[] = {
      {"omp_get_interop_int", [](void* s) { loader::publish(&crux_fp_omp_get_interop_int, s); }},
      {"omp_get_interop_ptr", [](void* s) { loader::publish(&crux_fp_omp_get_interop_ptr, s); }},
      {"omp_get_interop_str", [](void* s) { loader::publish(&crux_fp_omp_get_interop_str, s); }},
      {"ompx_interop_add_completion_callback",
       [](void* s) { loader::publish(&crux_fp_ompx_interop_add_completion_callback, s); }},
  };
  return loader::load_once(state, open_runtime, slots);
}

extern "C" std::intptr_t crux_omp_get_interop_int(void* interop, int property, int* ret_code) {
  auto f = resolve(&crux_fp_omp_get_interop_int, "'omp_get_interop_int'");
  return f ? f(interop, property, ret_code) : 0;
}

extern "C" void* crux_omp_get_interop_ptr(void* interop, int property, int* ret_code) {
  auto f = resolve(&crux_fp_omp_get_interop_ptr, "'omp_get_interop_ptr'");
  return f ? f(interop, property, ret_code) : nullptr;
}

extern "C" const char* crux_omp_get_interop_str(void* interop, int property, int* ret_code) {
  auto f = resolve(&crux_fp_omp_get_interop_str, "'omp_get_interop_str'");
  return f ? f(interop, property, ret_code) : nullptr;
}

extern "C" int crux_ompx_interop_add_completion_callback(void* a, void* b, void* c) {
  auto f = resolve(&crux_fp_ompx_interop_add_completion_callback, "'ompx_interop_add_completion_callback'");
  return f ? f(a, b, c) : 0;
}
