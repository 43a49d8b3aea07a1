// The core library's classic mode and error status, as seen from the OpenMP
// offload road.  The interop argument is accepted for symmetry with the
// offload entries and is not used.
#pragma once

namespace veld::crux::vm::detail::openmp {

unsigned long set_mode(unsigned long mode, void* interop);
unsigned long get_mode(void* interop);
int get_status(void* interop);
int set_status(long status, void* interop);
int clear_status(void* interop);

}  // namespace veld::crux::vm::detail::openmp
