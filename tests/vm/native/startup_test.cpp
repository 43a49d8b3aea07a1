// Load-time start-up: the library loads from a readable working directory and
// refuses to start from a deleted one.  The library is opened with dlopen,
// not linked.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

TEST(Startup, LoadsAndUnloads) {
  void* lib = dlopen(CRUX_VM_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  EXPECT_NE(dlsym(lib, "crux_cl_init"), nullptr);
  EXPECT_EQ(dlclose(lib), 0);
}

TEST(StartupDeathTest, DeletedWorkingDirectoryIsReportedWithTheLibraryPath) {
  EXPECT_EXIT(
      {
        char dir[] = "/tmp/crux_startup_XXXXXX";
        if (!mkdtemp(dir) || chdir(dir) != 0 || rmdir(dir) != 0) std::_Exit(99);
        dlopen(CRUX_VM_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        std::_Exit(0);
      },
      testing::ExitedWithCode(2), CRUX_VM_LIBRARY_NAME);
}
