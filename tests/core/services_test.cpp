// The core library's process services.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "crux_core.h"

namespace {

TEST(Services, GetenvCopiesTheValue) {
  char buf[4096];
  setenv("CRUX_CORE_TEST_VAR", "level7", 1);
  EXPECT_GT(crux_serv_getenv("CRUX_CORE_TEST_VAR", buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "level7");

  setenv("CRUX_CORE_TEST_VAR", "", 1);
  EXPECT_GT(crux_serv_getenv("CRUX_CORE_TEST_VAR", buf, sizeof buf), 0) << "set but empty still counts as set";
  EXPECT_STREQ(buf, "");

  unsetenv("CRUX_CORE_TEST_VAR");
  EXPECT_EQ(crux_serv_getenv("CRUX_CORE_TEST_VAR", buf, sizeof buf), 0);
  EXPECT_EQ(crux_serv_getenv(nullptr, buf, sizeof buf), 0);
  EXPECT_EQ(crux_serv_getenv("PATH", nullptr, 4096), 0);
  EXPECT_EQ(crux_serv_getenv("PATH", buf, 0), 0);
}

TEST(Services, GetenvBoundsLongValues) {
  for (size_t len : {4095u, 4096u, 10000u}) {
    std::string value(len, 'v');
    setenv("CRUX_CORE_TEST_LONG", value.c_str(), 1);
    std::vector<char> buf(4096 + 16, 'X');
    EXPECT_GT(crux_serv_getenv("CRUX_CORE_TEST_LONG", buf.data(), 4096), 0) << len;
    std::string got(buf.data());
    EXPECT_EQ(got, value.substr(0, 4095)) << len;
    EXPECT_EQ(buf[4096], 'X') << "wrote past the buffer for " << len;
  }
  unsetenv("CRUX_CORE_TEST_LONG");
}

TEST(Services, PrintUsesTheCatalogue) {
  testing::internal::CaptureStderr();
  int n3 = crux_serv_print(0, CRUX_SERV_MSG_ENTRY_NOT_FOUND, 1, "'clGetPlatformIDs'");
  std::string out3 = testing::internal::GetCapturedStderr();
  EXPECT_NE(out3.find("'clGetPlatformIDs'"), std::string::npos) << out3;
  EXPECT_EQ(n3, static_cast<int>(out3.size()));

  testing::internal::CaptureStderr();
  crux_serv_print(1, CRUX_SERV_MSG_LIBRARY_START, 1, "/opt/lib/libcrux_sycl_vm.so.6");
  std::string out1 = testing::internal::GetCapturedStderr();
  EXPECT_NE(out1.find("/opt/lib/libcrux_sycl_vm.so.6"), std::string::npos) << out1;

  testing::internal::CaptureStderr();
  EXPECT_EQ(crux_serv_print(0, 2, 1, "x"), -1);
  EXPECT_EQ(crux_serv_print(0, 999, 0), -1);
  crux_serv_print(0, CRUX_SERV_MSG_ENTRY_NOT_FOUND, 1, nullptr);
  std::string null_out = testing::internal::GetCapturedStderr();
  EXPECT_NE(null_out.find("(null)"), std::string::npos);

  // A 5000-character argument is printed whole.
  std::string longname(5000, 'n');
  testing::internal::CaptureStderr();
  crux_serv_print(0, CRUX_SERV_MSG_ENTRY_NOT_FOUND, 1, longname.c_str());
  EXPECT_NE(testing::internal::GetCapturedStderr().find(longname), std::string::npos);
}

TEST(Services, FprintfFormatsAndRefusesBadArguments) {
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(crux_serv_fprintf_s(f, "rc=%3d %s %p", 5, "x", static_cast<void*>(nullptr)), 14);
  std::rewind(f);
  char line[64] = {};
  ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "rc=  5 x (nil)");
  int count = 0;
  // NOLINTNEXTLINE: %n is what is being refused.
  EXPECT_EQ(crux_serv_fprintf_s(f, "abc%n", &count), -1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(crux_serv_fprintf_s(nullptr, "abc"), -1);
  EXPECT_EQ(crux_serv_fprintf_s(f, nullptr), -1);
  EXPECT_EQ(crux_serv_fprintf_s(f, "100%%"), 4);
  std::fclose(f);
}

TEST(Services, LockGivesMutualExclusion) {
  volatile int32_t word = 0;
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        crux_serv_lock(&word);
        long v = counter;
        if ((i & 1023) == 0) std::this_thread::yield();
        counter = v + 1;
        crux_serv_unlock(&word);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 8 * 20000);
  EXPECT_EQ(word, 0);
}

TEST(ServicesDeathTest, ExitsEndTheProcess) {
  EXPECT_EXIT(crux_serv_exit(2), testing::ExitedWithCode(2), "");
  EXPECT_EXIT(crux_serv_iface_exit(2), testing::ExitedWithCode(2), "");
}

TEST(Services, LibcIsDynamicHere) { EXPECT_EQ(crux_serv_libc_is_static(), 0); }

TEST(Services, StrncpyBounds) {
  struct row {
    size_t src_len;
    int64_t count;
    int expect_rc;
    size_t expect_len;
  } rows[] = {
      {0, 4096, 0, 0},         {10, 4096, 0, 10},     {4095, 4096, 0, 4095}, {4096, 4096, ERANGE, 0},
      {5000, 4096, ERANGE, 0}, {5000, 100, 0, 100},   {10, 3, 0, 3},
  };
  for (const row& r : rows) {
    std::string src(r.src_len, 's');
    std::vector<char> dst(4096 + 8, 'X');
    EXPECT_EQ(crux_serv_strncpy_s(dst.data(), 4096, src.c_str(), r.count), r.expect_rc) << r.src_len;
    EXPECT_EQ(std::string(dst.data()), src.substr(0, r.expect_len)) << r.src_len;
    EXPECT_EQ(dst[4096], 'X');
  }
  char d[8] = "keep";
  EXPECT_NE(crux_serv_strncpy_s(d, 8, nullptr, 4096), 0);
  EXPECT_STREQ(d, "");
  EXPECT_NE(crux_serv_strncpy_s(nullptr, 8, "a", 4096), 0);
  EXPECT_NE(crux_serv_strncpy_s(d, 0, "a", 4096), 0);
}

TEST(Services, StrncatBounds) {
  struct row {
    size_t have, add;
    int expect_rc;
  } rows[] = {{3, 4092, 0}, {3, 4093, ERANGE}, {0, 4095, 0}, {0, 4096, ERANGE}, {4095, 0, 0}, {100, 6000, ERANGE}};
  for (const row& r : rows) {
    std::vector<char> dst(4096 + 8, 'X');
    std::string have(r.have, 'h'), add(r.add, 'a');
    std::memcpy(dst.data(), have.c_str(), have.size() + 1);
    EXPECT_EQ(crux_serv_strncat_s(dst.data(), 4096, add.c_str(), 4096), r.expect_rc) << r.have << "+" << r.add;
    EXPECT_EQ(std::string(dst.data()), r.expect_rc ? std::string() : have + add);
    EXPECT_EQ(dst[4096], 'X');
  }
  // count limits what is taken from the source.
  char d[16] = "ab";
  EXPECT_EQ(crux_serv_strncat_s(d, 16, "cdefgh", 2), 0);
  EXPECT_STREQ(d, "abcd");
  // A destination without a terminator inside its size is refused.
  char full[4] = {'a', 'b', 'c', 'd'};
  EXPECT_NE(crux_serv_strncat_s(full, 4, "x", 4096), 0);
  EXPECT_EQ(full[0], '\0');
}

TEST(Services, StrnlenBounds) {
  std::string s(5000, 'l');
  EXPECT_EQ(crux_serv_strnlen_s(s.c_str(), 4096), 4096);
  EXPECT_EQ(crux_serv_strnlen_s(s.c_str(), 6000), 5000);
  EXPECT_EQ(crux_serv_strnlen_s("abc", 4096), 3);
  EXPECT_EQ(crux_serv_strnlen_s(nullptr, 4096), 0);
  EXPECT_EQ(crux_serv_strnlen_s("abc", 0), 0);
}

}  // namespace
