// Load-time start-up of the library.
//
// The static initialisers of the library run in a fixed order, set by their
// init priorities: the OpenMP bridge's Singleton (1010), the working-directory
// check below (1020), then the native-handle caches (1030, 1031).  Exit
// handlers run in the reverse order of registration, so the caches release
// their SYCL contexts and queues before the bridge's handle map goes.
#include <dlfcn.h>
#include <unistd.h>

#include <cstring>

#include "crux_core.h"

namespace veld::crux::vm::detail {

namespace {

// The working directory as read at load; nothing else reads it.
char working_directory[4096];

// The library must be loadable only from a process whose current working
// directory is readable; otherwise the core library reports it with the
// library's own path and ends the interface.
struct working_directory_check {
  working_directory_check() {
    Dl_info info;
    std::memset(&info, 0, sizeof info);
    dladdr(reinterpret_cast<void*>(&working_directory_check_anchor), &info);
    if (!getcwd(working_directory, sizeof working_directory)) {
      crux_serv_print(1, CRUX_SERV_MSG_LIBRARY_START, 1, info.dli_fname);
      crux_serv_iface_exit(2);
    }
  }
  static void working_directory_check_anchor() {}
};

__attribute__((init_priority(1020))) working_directory_check check_at_load;

}  // namespace

}  // namespace veld::crux::vm::detail
