// Shared machinery of the run-time loaders (omp_loader.cpp, cl_loader.cpp).
//
// A loader opens its runtime once per process, under the core library's lock,
// and resolves a fixed list of entry points in order into exported pointer
// variables.  The pointers are read without the lock: they are published with
// release stores and read with acquire loads.  Nothing here is exported.
#pragma once

#include <cstddef>
#include <cstdint>

#include "crux_core.h"

namespace veld::crux::native {
namespace __attribute__((visibility("hidden"))) loader {

// One entry point of a runtime: its name and how its address is published.
struct slot {
  const char* name;
  void (*store)(void*);
};

// The once-per-process state of one loader, guarded by the core library's
// lock on lock_word; a set state is final.
struct state {
  volatile std::int32_t lock_word = 0;
  std::int32_t load_state = 0;    // 0 not tried, 1 loaded, -1 failed
  std::int32_t load_result = -1;  // what every load call returns
};

// Opens the runtime with open() on the first call and resolves the slots in
// order, stopping at the first missing name (the ones resolved before it stay
// published).  Returns 0 when the runtime is open and every slot resolved,
// -1 otherwise; later calls return the same outcome.
int load_once(state& s, void* (*open)(), const slot* slots, std::size_t count);

template <std::size_t N>
int load_once(state& s, void* (*open)(), const slot (&slots)[N]) {
  return load_once(s, open, slots, N);
}

template <class F>
void publish(F* slot, void* sym) {
  __atomic_store_n(slot, reinterpret_cast<F>(sym), __ATOMIC_RELEASE);
}

template <class F>
F read(F* slot) {
  return __atomic_load_n(slot, __ATOMIC_ACQUIRE);
}

// Returns the entry point, loading the runtime first when needed; a runtime
// that cannot provide it is reported by quoted_name and ends the process
// through the core library's exit (exit_fn).  Null only if exit_fn returns.
template <class F>
F resolve(F* slot, int (*load)(), void (*exit_fn)(int), const char* quoted_name) {
  F f = read(slot);
  if (f) return f;
  load();
  f = read(slot);
  if (f) return f;
  crux_serv_print(0, CRUX_SERV_MSG_ENTRY_NOT_FOUND, 1, quoted_name);
  exit_fn(2);
  return nullptr;
}

}  // namespace loader
}  // namespace veld::crux::native
