// The OpenMP offload runtime stand-in, reached the way the library reaches
// it: dlopen("libomptarget.so") through the test's library path.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

#include "crux_omptarget_test.h"

namespace {

// The runtime's functions, looked up in the library a dlopen by file name
// finds.
struct runtime {
  void* handle = nullptr;
  decltype(&omp_get_interop_int) get_int = nullptr;
  decltype(&omp_get_interop_ptr) get_ptr = nullptr;
  decltype(&omp_get_interop_str) get_str = nullptr;
  decltype(&ompx_interop_add_completion_callback) add_completion = nullptr;
  decltype(&crux_test_interop_create) create = nullptr;
  decltype(&crux_test_interop_make) make = nullptr;
  decltype(&crux_test_interop_destroy) destroy = nullptr;
  decltype(&crux_test_interop_set_ptr) set_ptr = nullptr;
  decltype(&crux_test_interop_set_int) set_int = nullptr;
  decltype(&crux_test_interop_fail) fail = nullptr;
  decltype(&crux_test_interop_keep_rc_on_success) keep_rc = nullptr;
  decltype(&crux_test_interop_defer_completions) defer = nullptr;
  decltype(&crux_test_interop_run_completions) run_completions = nullptr;
  decltype(&crux_test_interop_query_count) query_count = nullptr;

  runtime() {
    handle = dlopen("libomptarget.so", RTLD_LAZY | RTLD_GLOBAL);
    if (!handle) return;
    auto get = [&](auto& fp, const char* name) { fp = reinterpret_cast<std::decay_t<decltype(fp)>>(dlsym(handle, name)); };
    get(get_int, "omp_get_interop_int");
    get(get_ptr, "omp_get_interop_ptr");
    get(get_str, "omp_get_interop_str");
    get(add_completion, "ompx_interop_add_completion_callback");
    get(create, "crux_test_interop_create");
    get(make, "crux_test_interop_make");
    get(destroy, "crux_test_interop_destroy");
    get(set_ptr, "crux_test_interop_set_ptr");
    get(set_int, "crux_test_interop_set_int");
    get(fail, "crux_test_interop_fail");
    get(keep_rc, "crux_test_interop_keep_rc_on_success");
    get(defer, "crux_test_interop_defer_completions");
    get(run_completions, "crux_test_interop_run_completions");
    get(query_count, "crux_test_interop_query_count");
  }
};

runtime& rt() {
  static runtime r;
  return r;
}

class OmpTarget : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(rt().handle, nullptr) << dlerror();
    ASSERT_NE(rt().create, nullptr) << "libomptarget.so found is not the test stand-in";
  }
};

TEST_F(OmpTarget, DlopenFindsTheStandIn) {
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(rt().get_int), &info), 0);
  EXPECT_EQ(std::string(info.dli_fname).rfind(CRUX_OMPTARGET_DIR, 0), 0u) << info.dli_fname;
}

TEST_F(OmpTarget, OpenClObjectAnswersItsHandles) {
  crux_test_interop* op = rt().create(CRUX_OMP_FR_OPENCL);
  int platform, device, context, queue;
  rt().set_ptr(op, CRUX_OMP_IPR_PLATFORM, &platform);
  rt().set_ptr(op, CRUX_OMP_IPR_DEVICE, &device);
  rt().set_ptr(op, CRUX_OMP_IPR_DEVICE_CONTEXT, &context);
  rt().set_ptr(op, CRUX_OMP_IPR_TARGETSYNC, &queue);
  int rc = 99;
  EXPECT_EQ(rt().get_int(op, CRUX_OMP_IPR_FR_ID, &rc), 3);
  EXPECT_EQ(rc, 0);
  struct row {
    int property;
    void* expect;
  } rows[] = {{CRUX_OMP_IPR_PLATFORM, &platform},
              {CRUX_OMP_IPR_DEVICE, &device},
              {CRUX_OMP_IPR_DEVICE_CONTEXT, &context},
              {CRUX_OMP_IPR_TARGETSYNC, &queue}};
  for (const row& r : rows) {
    rc = 99;
    EXPECT_EQ(rt().get_ptr(op, r.property, &rc), r.expect) << r.property;
    EXPECT_EQ(rc, 0);
  }
  EXPECT_STREQ(rt().get_str(op, CRUX_OMP_IPR_FR_NAME, &rc), "opencl");
  EXPECT_EQ(rt().query_count(op, CRUX_OMP_IPR_TARGETSYNC), 1);
  EXPECT_EQ(rt().get_ptr(op, CRUX_OMP_IPR_TARGETSYNC, nullptr), &queue) << "a null return code is allowed";
  rt().destroy(op);
}

TEST_F(OmpTarget, SyclAndBasaltObjects) {
  crux_test_interop* sy = rt().create(CRUX_OMP_FR_SYCL);
  int fake_queue;  // stands for a live sycl::queue
  rt().set_ptr(sy, CRUX_OMP_IPR_TARGETSYNC, &fake_queue);
  int rc = 5;
  EXPECT_EQ(rt().get_int(sy, CRUX_OMP_IPR_FR_ID, &rc), 4);
  EXPECT_EQ(rt().get_ptr(sy, CRUX_OMP_IPR_TARGETSYNC, &rc), &fake_queue);
  EXPECT_STREQ(rt().get_str(sy, CRUX_OMP_IPR_FR_NAME, &rc), "sycl");
  rt().destroy(sy);

  crux_test_interop* ba = rt().create(CRUX_OMP_FR_BASALT);
  EXPECT_EQ(rt().get_int(ba, CRUX_OMP_IPR_FR_ID, &rc), 6);
  rc = 0;
  rt().get_int(ba, CRUX_OMP_IPR_BASALT_COMMAND_LIST, &rc);
  EXPECT_NE(rc, 0) << "unset command-list property";
  rt().set_int(ba, CRUX_OMP_IPR_BASALT_COMMAND_LIST, 1);
  EXPECT_EQ(rt().get_int(ba, CRUX_OMP_IPR_BASALT_COMMAND_LIST, &rc), 1);
  EXPECT_EQ(rc, 0);
  rt().destroy(ba);
}

TEST_F(OmpTarget, MakeSetsEveryHandle) {
  int p, d, c, q;
  crux_test_interop* ba = rt().make(CRUX_OMP_FR_BASALT, &p, &d, &c, &q, 1);
  int rc = 9;
  EXPECT_EQ(rt().get_ptr(ba, CRUX_OMP_IPR_PLATFORM, &rc), &p);
  EXPECT_EQ(rt().get_ptr(ba, CRUX_OMP_IPR_DEVICE, &rc), &d);
  EXPECT_EQ(rt().get_ptr(ba, CRUX_OMP_IPR_DEVICE_CONTEXT, &rc), &c);
  EXPECT_EQ(rt().get_ptr(ba, CRUX_OMP_IPR_TARGETSYNC, &rc), &q);
  EXPECT_EQ(rt().get_int(ba, CRUX_OMP_IPR_BASALT_COMMAND_LIST, &rc), 1);
  EXPECT_EQ(rc, 0);
  rt().destroy(ba);
  // A null handle is a value: the query succeeds and answers null.
  crux_test_interop* op = rt().make(CRUX_OMP_FR_OPENCL, nullptr, &d, &c, &q, 1);
  rc = 9;
  EXPECT_EQ(rt().get_ptr(op, CRUX_OMP_IPR_PLATFORM, &rc), nullptr);
  EXPECT_EQ(rc, 0);
  rt().get_int(op, CRUX_OMP_IPR_BASALT_COMMAND_LIST, &rc);
  EXPECT_NE(rc, 0);
  rt().destroy(op);
}

TEST_F(OmpTarget, FailedQueriesGiveNonZeroCodes) {
  crux_test_interop* op = rt().create(CRUX_OMP_FR_OPENCL);
  int platform;
  rt().set_ptr(op, CRUX_OMP_IPR_PLATFORM, &platform);
  int rc = 0;
  EXPECT_EQ(rt().get_ptr(op, CRUX_OMP_IPR_DEVICE, &rc), nullptr);
  EXPECT_EQ(rc, CRUX_OMP_IRC_NO_VALUE);
  EXPECT_EQ(rt().get_ptr(nullptr, CRUX_OMP_IPR_DEVICE, &rc), nullptr);
  EXPECT_EQ(rc, CRUX_OMP_IRC_EMPTY);
  EXPECT_EQ(rt().get_int(op, CRUX_OMP_IPR_PLATFORM, &rc), 0);
  EXPECT_EQ(rc, CRUX_OMP_IRC_TYPE_PTR);
  EXPECT_EQ(rt().get_ptr(op, CRUX_OMP_IPR_FR_ID, &rc), nullptr);
  EXPECT_EQ(rc, CRUX_OMP_IRC_TYPE_INT);
  rt().get_int(op, -10, &rc);
  EXPECT_EQ(rc, CRUX_OMP_IRC_OUT_OF_RANGE);
  rt().get_int(op, 10, &rc);
  EXPECT_EQ(rc, CRUX_OMP_IRC_OUT_OF_RANGE);

  rt().fail(op, CRUX_OMP_IPR_FR_ID, CRUX_OMP_IRC_OTHER);
  EXPECT_EQ(rt().get_int(op, CRUX_OMP_IPR_FR_ID, &rc), 0);
  EXPECT_EQ(rc, CRUX_OMP_IRC_OTHER);
  rt().fail(op, CRUX_OMP_IPR_FR_ID, 0);
  EXPECT_EQ(rt().get_int(op, CRUX_OMP_IPR_FR_ID, &rc), 3);
  EXPECT_EQ(rc, 0);
  rt().fail(op, CRUX_OMP_IPR_PLATFORM, 7);
  EXPECT_EQ(rt().get_ptr(op, CRUX_OMP_IPR_PLATFORM, &rc), nullptr);
  EXPECT_EQ(rc, 7);

  // A runtime that leaves the code alone on success.
  rt().keep_rc(op, 1);
  rc = -1;
  EXPECT_EQ(rt().get_int(op, CRUX_OMP_IPR_FR_ID, &rc), 3);
  EXPECT_EQ(rc, -1);
  rt().destroy(op);
}

std::vector<std::pair<void*, void*>> g_completed;
void completed(void* interop, void* data) { g_completed.emplace_back(interop, data); }

TEST_F(OmpTarget, CompletionCallbacksRunAtOnceOrWhenTriggered) {
  g_completed.clear();
  crux_test_interop* op = rt().create(CRUX_OMP_FR_SYCL);
  int d1, d2;
  EXPECT_EQ(rt().add_completion(op, completed, &d1), 0);
  ASSERT_EQ(g_completed.size(), 1u);
  EXPECT_EQ(g_completed[0], std::make_pair(static_cast<void*>(op), static_cast<void*>(&d1)));

  g_completed.clear();
  rt().defer(op, 1);
  rt().add_completion(op, completed, &d1);
  rt().add_completion(op, completed, &d2);
  EXPECT_TRUE(g_completed.empty());
  EXPECT_EQ(rt().run_completions(op), 2);
  ASSERT_EQ(g_completed.size(), 2u);
  EXPECT_EQ(g_completed[0].second, &d1);
  EXPECT_EQ(g_completed[1].second, &d2);
  EXPECT_EQ(rt().run_completions(op), 0);
  EXPECT_NE(rt().add_completion(nullptr, completed, &d1), 0);
  rt().destroy(op);
}

}  // namespace
