// Loader of the OpenMP offload runtime "libomptarget.so".
//
// The runtime is opened once, on first use, with lazy binding and global
// symbol visibility, and stays open for the life of the process.  Its four
// interop entry points are resolved in a fixed order; the ones resolved before
// a missing name stay usable even though the load as a whole counts as failed.
#include <dlfcn.h>

#include <cstdint>

#include "crux_core.h"
#include "native/runtime_loaders.hpp"

extern "C" {
crux_omp_get_interop_int_t crux_fp_omp_get_interop_int;
crux_omp_get_interop_ptr_t crux_fp_omp_get_interop_ptr;
crux_omp_get_interop_str_t crux_fp_omp_get_interop_str;
crux_ompx_interop_add_completion_callback_t crux_fp_ompx_interop_add_completion_callback;
}

namespace {

// Guarded by the core library's lock on lock_word; a set state is final.
volatile std::int32_t lock_word;
std::int32_t load_state;         // 0 not tried, 1 loaded, -1 failed
std::int32_t load_result = -1;   // what every crux_omp_load_lib returns

// The pointers are read without the lock: publish them with release stores
// and read them with acquire loads.
template <class F>
void publish(F* slot, void* sym) {
  __atomic_store_n(slot, reinterpret_cast<F>(sym), __ATOMIC_RELEASE);
}

template <class F>
F read(F* slot) {
  return __atomic_load_n(slot, __ATOMIC_ACQUIRE);
}

// Returns the entry point, loading the runtime first when needed; a runtime
// that cannot provide it ends the process through the core library.
template <class F>
F resolve(F* slot, const char* quoted_name) {
  F f = read(slot);
  if (f) return f;
  crux_omp_load_lib();
  f = read(slot);
  if (f) return f;
  crux_serv_print(0, CRUX_SERV_MSG_ENTRY_NOT_FOUND, 1, quoted_name);
  crux_serv_exit(2);
  return nullptr;
}

}  // namespace

extern "C" int crux_omp_load_lib(void) {
  crux_serv_lock(&lock_word);
  if (load_state != 0) {
    load_result = load_state == 1 ? 0 : -1;
    crux_serv_unlock(&lock_word);
    return load_result;
  }
  if (void* lib = dlopen("libomptarget.so", RTLD_LAZY | RTLD_GLOBAL)) {
    struct Slot {
      const char* name;
      void (*store)(void*);
    };
    static const Slot slots[] = {
        {"omp_get_interop_int", [](void* s) { publish(&crux_fp_omp_get_interop_int, s); }},
        {"omp_get_interop_ptr", [](void* s) { publish(&crux_fp_omp_get_interop_ptr, s); }},
        {"omp_get_interop_str", [](void* s) { publish(&crux_fp_omp_get_interop_str, s); }},
        {"ompx_interop_add_completion_callback",
         [](void* s) { publish(&crux_fp_ompx_interop_add_completion_callback, s); }},
    };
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
