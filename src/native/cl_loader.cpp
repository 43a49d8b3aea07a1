// Loader of the OpenCL ICD loader "libOpenCL.so.1" and the 98 OpenCL
// pass-throughs crux_cl<Fn> with their pointer variables crux_fp_cl<Fn>.
//
// The entry points are listed once, in resolution order, in cl_functions.inc
// (generated from the Khronos header); the pointer variables, the
// pass-throughs and the look-up loop all expand from that list.
#define CL_TARGET_OPENCL_VERSION 300
#include <CL/cl.h>
#include <dlfcn.h>

#include <cstdint>
#include <type_traits>

#include "crux_core.h"
#include "native/runtime_loaders.hpp"

namespace {

// Guarded by the core library's lock on lock_word; a set state is final.
volatile std::int32_t lock_word;
std::int32_t load_state;        // 0 not tried, 1 loaded, -1 failed
std::int32_t load_result = -1;  // what every crux_cl_load_lib returns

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

struct Slot {
  const char* name;
  void (*store)(void*);
};

// The pointers are read without the lock: release stores here, acquire loads
// in the pass-throughs.
const Slot slots[] = {
#define CRUX_CL_FN(R, name, params, args)                                                        \
  {#name, [](void* sym) {                                                                        \
     __atomic_store_n(&crux_fp_##name, reinterpret_cast<decltype(&::name)>(sym), __ATOMIC_RELEASE); \
   }},
#include "native/cl_functions.inc"
#undef CRUX_CL_FN
};
static_assert(sizeof(slots) / sizeof(slots[0]) == 98);

}  // namespace

extern "C" int crux_cl_load_lib(void) {
  crux_serv_lock(&lock_word);
  if (load_state != 0) {
    load_result = load_state == 1 ? 0 : -1;
    crux_serv_unlock(&lock_word);
    return load_result;
  }
  void* lib = nullptr;
  if (crux_serv_libc_is_static()) {
    lib = dlopen("libOpenCL.so.1", RTLD_LAZY | RTLD_GLOBAL);
  } else {
    lib = dlopen("libOpenCL.so.1", RTLD_LAZY);
    if (!lib) lib = dlopen("libOpenCL.so.1", RTLD_LAZY | RTLD_GLOBAL);
  }
  if (lib) {
    bool all = true;
    for (const Slot& slot : slots) {
      void* sym = dlsym(lib, slot.name);
      if (!sym) {
        all = false;
        break;
      }
      slot.store(sym);
    }
    if (all) load_result = 0;
  }
  load_state = load_result == 0 ? 1 : -1;
  crux_serv_unlock(&lock_word);
  return load_result;
}

extern "C" int crux_cl_init(void) {
  if (crux_cl_load_lib() != 0) return -1;
  return crux_omp_load_lib() != 0 ? -2 : 0;
}

// Each pass-through forwards its arguments unchanged, loading the runtime on
// first use; a runtime without the entry point ends the process through the
// core library's interface exit.
#define CRUX_CL_FN(R, name, params, args)                                   \
  extern "C" R crux_##name params {                                          \
    auto f = __atomic_load_n(&crux_fp_##name, __ATOMIC_ACQUIRE);             \
    if (!f) {                                                                \
      crux_cl_load_lib();                                                    \
      f = __atomic_load_n(&crux_fp_##name, __ATOMIC_ACQUIRE);                \
    }                                                                        \
    if (f) return f args;                                                    \
    crux_serv_print(0, CRUX_SERV_MSG_ENTRY_NOT_FOUND, 1, "'" #name "'");     \
    crux_serv_iface_exit(2);                                                 \
    return missing_entry_result<R>();                                        \
  }
#include "native/cl_functions.inc"
#undef CRUX_CL_FN
