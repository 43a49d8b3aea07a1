// The once-per-process load shared by the run-time loaders.
#include "native/loader_once.hpp"

#include <dlfcn.h>

namespace veld::crux::native::loader {

int load_once(state& s, void* (*open)(), const slot* slots, std::size_t count) {
  // Every read and write of the state happens under the lock; the outcome
  // is returned from a copy taken before unlocking.
  crux_serv_lock(&s.lock_word);
  if (s.load_state != 0) {
    s.load_result = s.load_state == 1 ? 0 : -1;
    const int result = s.load_result;
    crux_serv_unlock(&s.lock_word);
    return result;
  }
  if (void* lib = open()) {
    bool all = true;
    for (std::size_t i = 0; i < count; ++i) {
      void* sym = dlsym(lib, slots[i].name);
      if (!sym) {
        all = false;
        break;
      }
      slots[i].store(sym);
    }
    if (all) s.load_result = 0;
  }
  s.load_state = s.load_result == 0 ? 1 : -1;
  const int result = s.load_result;
  crux_serv_unlock(&s.lock_word);
  return result;
}

}  // namespace veld::crux::native::loader
