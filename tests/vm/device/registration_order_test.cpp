// When the device images are registered and unregistered: first at load,
// before the working-directory check of the start-up code, and at exit.
//
// This binary stands in for the SYCL runtime's registration functions and for
// getcwd (the working-directory check's call): the library's calls bind to
// the definitions below, which record the order of events. The recorder is
// constant-initialised, because the library's initialisers run before this
// executable's.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include <sycl/detail/device_image.hpp>

#include "core/device_images.hpp"

namespace {

constexpr int kMaxEvents = 8;
const char* g_events[kMaxEvents];
int g_event_count;
const crux_device_images_descriptor* g_registered;

void record(const char* what) {
  if (g_event_count < kMaxEvents) g_events[g_event_count++] = what;
}

bool called_from_the_library(void* return_address) {
  Dl_info info{};
  return dladdr(return_address, &info) != 0 && info.dli_fname &&
         std::strstr(info.dli_fname, CRUX_VM_LINKED_LIBRARY) != nullptr;
}

int index_of(const char* what) {
  for (int i = 0; i < g_event_count; ++i)
    if (std::strcmp(g_events[i], what) == 0) return i;
  return -1;
}

}  // namespace

extern "C" void __sycl_register_lib(crux_device_images_descriptor* desc) {
  g_registered = desc;
  record("register");
}

extern "C" void __sycl_unregister_lib(crux_device_images_descriptor* desc) {
  std::fprintf(stderr, "unregistered %s\n", desc == g_registered ? "the registered descriptor" : "another descriptor");
}

extern "C" char* getcwd(char* buf, size_t size) noexcept {
  if (called_from_the_library(__builtin_return_address(0))) record("getcwd");
  using fn = char* (*)(char*, size_t);
  static const fn real = reinterpret_cast<fn>(dlsym(RTLD_NEXT, "getcwd"));
  return real(buf, size);
}

namespace {

TEST(DeviceImageRegistrationOrder, RegisteredOnceAtLoadBeforeTheWorkingDirectoryCheck) {
  EXPECT_EQ(g_registered, &veld::crux::vm::detail::device_images::descriptor());
  const int reg = index_of("register");
  const int cwd = index_of("getcwd");
  ASSERT_GE(reg, 0);
  ASSERT_GE(cwd, 0) << "the working-directory check did not run";
  EXPECT_LT(reg, cwd);
  int registrations = 0;
  for (int i = 0; i < g_event_count; ++i) registrations += std::strcmp(g_events[i], "register") == 0;
  EXPECT_EQ(registrations, 1);
}

TEST(DeviceImageRegistrationOrder, UnregisteredAtExit) {
  EXPECT_EXIT(std::exit(0), ::testing::ExitedWithCode(0), "unregistered the registered descriptor");
}

}  // namespace
