// The classic-function framework: mode and status, accuracy selection, the
// error-callback protocol, increments, empty calls and threading.
//
// Abs never fails, so the failure paths are driven by test-only classic
// functions built here with the same framework as the core library's own.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "classic_function.hpp"
#include "crux_core.h"
#include "thread_pool.hpp"

namespace crux::core::fn {
inline namespace CRUX_CORE_ISA_NS {

// Status from the argument: x < 0 domain (NaN), x == 0 singularity (+inf),
// x >= 1000 overflow (+inf), 0 < x < 1e-3 underflow (0), x == 7 accuracy
// warning (14); otherwise 2x without status.
template <class T>
inline int check_value(T x, T& r) {
  if (x < 0) { r = std::numeric_limits<T>::quiet_NaN(); return 0x1; }
  if (x == 0) { r = std::numeric_limits<T>::infinity(); return 0x2; }
  if (x >= 1000) { r = std::numeric_limits<T>::infinity(); return 0x4; }
  if (x < T(1e-3)) { r = 0; return 0x8; }
  r = 2 * x;
  return x == 7 ? 0x80 : 0;
}
inline int check_s(const float* x, float* r) { return check_value(*x, *r); }
inline int check_d(const double* x, double* r) { return check_value(*x, *r); }
// Complex in and out: status from the real part; the result is
// (2 re, 3 im) or, for a failure, the real part's result twice.
inline int check_cc(const _CRUX_Complex8* x, _CRUX_Complex8* r) {
  float re;
  int st = check_value(x->real, re);
  r->real = re;
  r->imag = st && st != 0x80 ? re : 3 * x->imag;
  return st;
}
inline int check_zr(const _CRUX_Complex16* x, double* r) { return check_value(x->real, *r); }

// Two inputs: a / b, with a singularity (+inf) for b == 0; complex
// operands divide part by part and take the status of the real parts.
template <class T>
inline int div_value(T a, T b, T& r) {
  if (b == 0) { r = std::numeric_limits<T>::infinity(); return 0x2; }
  r = a / b;
  return 0;
}
inline int div_s(const float* a, const float* b, float* r) { return div_value(*a, *b, *r); }
inline int div_z(const _CRUX_Complex16* a, const _CRUX_Complex16* b, _CRUX_Complex16* r) {
  int st = div_value(a->real, b->real, r->real);
  r->imag = b->imag == 0 ? 0.0 : a->imag / b->imag;
  return st;
}

// The accuracy a call ran at.
inline int acc_la(const float*, float* r) { *r = 1; return 0; }
inline int acc_ha(const float*, float* r) { *r = 2; return 0; }
inline int acc_ep(const float*, float* r) { *r = 3; return 0; }

// Records which threads computed elements whose argument is 3.
std::mutex g_tid_mutex;
std::set<std::thread::id> g_tids;
inline int tid_s(const float* x, float* r) {
  if (*x == 3.0f) {
    std::lock_guard<std::mutex> lock(g_tid_mutex);
    g_tids.insert(std::this_thread::get_id());
  }
  return check_value(*x, *r);
}

}  // namespace CRUX_CORE_ISA_NS
}  // namespace crux::core::fn

CRUX_CORE_V11(s, TestCheck, float, float, fn::check_s, fn::check_s, fn::check_s)
CRUX_CORE_V11(d, TestCheck, double, double, fn::check_d, fn::check_d, fn::check_d)
CRUX_CORE_V11(c, TestCheck, _CRUX_Complex8, _CRUX_Complex8, fn::check_cc, fn::check_cc, fn::check_cc)
CRUX_CORE_V11(z, TestCheckR, _CRUX_Complex16, double, fn::check_zr, fn::check_zr, fn::check_zr)
CRUX_CORE_V11(s, TestAcc, float, float, fn::acc_la, fn::acc_ha, fn::acc_ep)
CRUX_CORE_V21(s, TestDiv, float, float, float, fn::div_s, fn::div_s, fn::div_s)
CRUX_CORE_V21(z, TestDiv, _CRUX_Complex16, _CRUX_Complex16, _CRUX_Complex16, fn::div_z, fn::div_z, fn::div_z)
CRUX_CORE_V11(s, TestTid, float, float, fn::tid_s, fn::tid_s, fn::tid_s)

namespace {

constexpr long long kCallback = CRUX_CLASSIC_ERRMODE_CALLBACK;

// What one callback invocation saw.
struct report {
  int32_t code;
  int32_t index;
  double arg, arg_imag, result, result_imag;
  double second_arg, second_arg_imag;
  std::string name;
  std::thread::id thread;
};

std::vector<report> g_reports;
double g_fix = 0, g_fix_imag = 0;
bool g_write = false;

int recording_callback(_DefTrxErrorContext* c) {
  g_reports.push_back({c->error_code, c->element_index, c->first_arg, c->first_arg_imag, c->first_result,
                       c->first_result_imag, c->second_arg, c->second_arg_imag, c->function_name,
                       std::this_thread::get_id()});
  if (g_write) {
    c->first_result = g_fix;
    c->first_result_imag = g_fix_imag;
  }
  return 0;
}

int other_calls = 0;
int other_callback(_DefTrxErrorContext*) {
  ++other_calls;
  return 0;
}

// Installs the recording callback and a clean status for one test.
class ClassicCall : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = trxSetErrorCallBack(recording_callback);
    trxClearErrStatus();
    g_reports.clear();
    g_write = false;
    crux::core::fn::g_tids.clear();
  }
  void TearDown() override {
    trxSetErrorCallBack(previous_);
    trxSetMode(CRUX_CLASSIC_DEFAULT_MODE);
  }
  TrxErrorCallBack previous_ = nullptr;
};

// Reference: the routine applied directly.
float check_ref(float x) {
  float r;
  crux::core::fn::check_s(&x, &r);
  return r;
}

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// ---------------------------------------------------------------------------
// Mode and status.

TEST(ClassicMode, SetGetRoundTrip) {
  uint32_t start = trxGetMode();
  EXPECT_EQ(start, static_cast<uint32_t>(CRUX_CLASSIC_DEFAULT_MODE));
  EXPECT_EQ(trxSetMode(CRUX_CLASSIC_EP), start);
  EXPECT_EQ(trxGetMode(), 3u);
  // The mode is 32 bits wide: the upper half of the argument is dropped.
  EXPECT_EQ(trxSetMode(0x100001001ull), 3u);
  EXPECT_EQ(trxGetMode(), 0x1001u);
  EXPECT_EQ(trxSetMode(0xFFFFFFFFull), 0x1001u);
  EXPECT_EQ(trxGetMode(), 0xFFFFFFFFu);
  trxSetMode(start);
}

TEST(ClassicMode, StatusSetGetClear) {
  trxClearErrStatus();
  for (int64_t code : {1, 2, 3, 4, 1000, 0, -1}) {
    int32_t before = trxGetErrStatus();
    EXPECT_EQ(trxSetErrStatus(code), before);
    EXPECT_EQ(trxGetErrStatus(), static_cast<int32_t>(code));
  }
  trxSetErrStatus(1000);
  EXPECT_EQ(trxClearErrStatus(), 1000);
  EXPECT_EQ(trxGetErrStatus(), 0);
  EXPECT_EQ(trxClearErrStatus(), 0);
}

TEST(ClassicMode, ModeAndStatusBelongToTheThread) {
  trxSetMode(CRUX_CLASSIC_LA);
  trxSetErrStatus(3);
  uint32_t other_mode = 0;
  int32_t other_status = -5;
  std::thread([&] {
    other_mode = trxGetMode();
    other_status = trxGetErrStatus();
    trxSetMode(CRUX_CLASSIC_EP);
    trxSetErrStatus(4);
  }).join();
  EXPECT_EQ(other_mode, static_cast<uint32_t>(CRUX_CLASSIC_DEFAULT_MODE));
  EXPECT_EQ(other_status, 0);
  EXPECT_EQ(trxGetMode(), static_cast<uint32_t>(CRUX_CLASSIC_LA));
  EXPECT_EQ(trxGetErrStatus(), 3);
  trxSetMode(CRUX_CLASSIC_DEFAULT_MODE);
  trxClearErrStatus();
}

TEST(ClassicMode, CallbackSlotReturnsWhatItReplaces) {
  TrxErrorCallBack original = trxSetErrorCallBack(other_callback);
  EXPECT_EQ(trxSetErrorCallBack(recording_callback), &other_callback);
  EXPECT_EQ(trxSetErrorCallBack(nullptr), &recording_callback);
  EXPECT_EQ(trxSetErrorCallBack(original), nullptr);
}

TEST(ClassicMode, CallbackSlotIsProcessWide) {
  TrxErrorCallBack original = trxSetErrorCallBack(other_callback);
  TrxErrorCallBack seen = nullptr;
  std::thread([&] { seen = trxSetErrorCallBack(other_callback); }).join();
  EXPECT_EQ(seen, &other_callback);
  trxSetErrorCallBack(original);
}

// ---------------------------------------------------------------------------
// Accuracy: the low two bits of the call's mode, else the thread's mode's,
// else high accuracy.

TEST_F(ClassicCall, AccuracyFromModeBits) {
  struct row {
    uint32_t thread_mode;
    long long call_mode;
    float expect;  // 1 la, 2 ha, 3 ep
  } rows[] = {
      {CRUX_CLASSIC_EP, 1, 1},      {CRUX_CLASSIC_EP, 2, 2},          {CRUX_CLASSIC_LA, 3, 3},
      {CRUX_CLASSIC_LA, 0, 1},      {CRUX_CLASSIC_EP, 0, 3},          {CRUX_CLASSIC_HA, 0, 2},
      {0, 0, 2},                    {0x1000, 0, 2},                   {CRUX_CLASSIC_EP, kCallback | 1, 1},
      {CRUX_CLASSIC_LA, kCallback, 1},
  };
  for (const row& r : rows) {
    trxSetMode(r.thread_mode);
    float a[3] = {5, 5, 5}, y[3] = {};
    vmsTestAcc_64(3, a, y, r.call_mode);
    EXPECT_EQ(y[0], r.expect) << "thread mode " << r.thread_mode << " call mode " << r.call_mode;
    EXPECT_EQ(y[2], r.expect);
    float z = 0;
    vmsTestAccI_64(1, a, 0, &z, 0, r.call_mode);
    EXPECT_EQ(z, r.expect);
  }
}

// ---------------------------------------------------------------------------
// Status and callback protocol.

TEST_F(ClassicCall, StatusIsTheLastFailingElementsCode) {
  float a[6] = {5, -1, 5, 2000, 5, 5};
  float y[6];
  vmsTestCheck_64(6, a, y, CRUX_CLASSIC_HA);
  EXPECT_EQ(trxGetErrStatus(), CRUX_CLASSIC_STATUS_OVERFLOW);
  EXPECT_TRUE(g_reports.empty()) << "no callback without 0x1000";
  // A call without failures leaves the status alone.
  float ok[2] = {5, 6};
  vmsTestCheck_64(2, ok, y, CRUX_CLASSIC_HA);
  EXPECT_EQ(trxGetErrStatus(), CRUX_CLASSIC_STATUS_OVERFLOW);
  // Each classic code, alone in a call.
  struct row {
    float x;
    int32_t code;
  } rows[] = {{-2, 1}, {0, 2}, {1e6f, 3}, {1e-6f, 4}, {7, 1000}};
  for (const row& r : rows) {
    trxClearErrStatus();
    vmsTestCheck_64(1, &r.x, y, CRUX_CLASSIC_LA);
    EXPECT_EQ(trxGetErrStatus(), r.code) << r.x;
  }
}

TEST_F(ClassicCall, CallbackSeesEachFailingElementInOrder) {
  float a[8] = {5, -1, 5, 0, 2000, 1e-6f, 7, 5};
  float y[8];
  vmsTestCheck_64(8, a, y, kCallback | CRUX_CLASSIC_HA);
  ASSERT_EQ(g_reports.size(), 5u);
  const int32_t codes[] = {1, 2, 3, 4, 1000};
  const int32_t index[] = {1, 3, 4, 5, 6};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(g_reports[i].code, codes[i]);
    EXPECT_EQ(g_reports[i].index, index[i]);
    EXPECT_EQ(g_reports[i].arg, static_cast<double>(a[index[i]]));
    // The result fields arrive holding the computed result.
    double computed = check_ref(a[index[i]]);
    if (std::isnan(computed))
      EXPECT_TRUE(std::isnan(g_reports[i].result));
    else
      EXPECT_EQ(g_reports[i].result, computed);
    EXPECT_EQ(g_reports[i].name, "vmsTestCheck");
    EXPECT_EQ(g_reports[i].thread, std::this_thread::get_id());
  }
  // A callback that writes nothing leaves the computed results.
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(same_bits(y[i], check_ref(a[i]))) << i;
  EXPECT_EQ(trxGetErrStatus(), 1000);
}

TEST_F(ClassicCall, CallbackResultIsStoredIntoTheElement) {
  g_write = true;
  g_fix = 0.1;  // not a float: stored rounded to float
  float a[4] = {5, -1, 6, 0};
  float y[4] = {};
  vmsTestCheck_64(4, a, y, kCallback | CRUX_CLASSIC_EP);
  EXPECT_EQ(y[0], 10.0f);
  EXPECT_EQ(y[1], 0.1f);
  EXPECT_EQ(y[2], 12.0f);
  EXPECT_EQ(y[3], 0.1f);

  double ad[3] = {-3, 4, 5000};
  double yd[3] = {};
  g_fix = 0.1;
  vmdTestCheckI_64(3, ad, 1, yd, 1, kCallback | CRUX_CLASSIC_HA);
  EXPECT_EQ(yd[0], 0.1);
  EXPECT_EQ(yd[1], 8.0);
  EXPECT_EQ(yd[2], 0.1);
}

TEST_F(ClassicCall, ComplexContextCarriesImaginaryParts) {
  g_write = true;
  g_fix = -4.5;
  g_fix_imag = 2.25;
  _CRUX_Complex8 a[3] = {{1, 2}, {-1, 0.5f}, {3, -4}};
  _CRUX_Complex8 y[3] = {};
  vmcTestCheck_64(3, a, y, kCallback | CRUX_CLASSIC_HA);
  ASSERT_EQ(g_reports.size(), 1u);
  EXPECT_EQ(g_reports[0].index, 1);
  EXPECT_EQ(g_reports[0].arg, -1.0);
  EXPECT_EQ(g_reports[0].arg_imag, 0.5);
  EXPECT_TRUE(std::isnan(g_reports[0].result));
  EXPECT_TRUE(std::isnan(g_reports[0].result_imag));
  EXPECT_EQ(y[0].real, 2.0f);
  EXPECT_EQ(y[0].imag, 6.0f);
  EXPECT_EQ(y[1].real, -4.5f);
  EXPECT_EQ(y[1].imag, 2.25f);
  EXPECT_EQ(y[2].real, 6.0f);
  EXPECT_EQ(y[2].imag, -12.0f);

  // Complex in, real out: the argument's imaginary part is reported, only
  // the real result is taken back.
  g_reports.clear();
  _CRUX_Complex16 b[2] = {{0, -7.5}, {2, 1}};
  double r[2] = {};
  vmzTestCheckR_64(2, b, r, kCallback | CRUX_CLASSIC_HA);
  ASSERT_EQ(g_reports.size(), 1u);
  EXPECT_EQ(g_reports[0].code, 2);
  EXPECT_EQ(g_reports[0].arg, 0.0);
  EXPECT_EQ(g_reports[0].arg_imag, -7.5);
  EXPECT_EQ(r[0], -4.5);
  EXPECT_EQ(r[1], 4.0);
}

TEST_F(ClassicCall, ReplacedCallbackIsCalledAndRestoredOneAgain) {
  other_calls = 0;
  float a[2] = {-1, -2}, y[2];
  TrxErrorCallBack mine = trxSetErrorCallBack(other_callback);
  EXPECT_EQ(mine, &recording_callback);
  vmsTestCheck_64(2, a, y, kCallback);
  EXPECT_EQ(other_calls, 2);
  EXPECT_TRUE(g_reports.empty());
  EXPECT_EQ(trxSetErrorCallBack(mine), &other_callback);
  vmsTestCheck_64(2, a, y, kCallback);
  EXPECT_EQ(other_calls, 2);
  EXPECT_EQ(g_reports.size(), 2u);
}

TEST_F(ClassicCall, NoCallbackInstalledStillRecordsStatus) {
  trxSetErrorCallBack(nullptr);
  float a[2] = {5, 0}, y[2];
  vmsTestCheck_64(2, a, y, kCallback | CRUX_CLASSIC_HA);
  EXPECT_EQ(y[0], 10.0f);
  EXPECT_EQ(y[1], std::numeric_limits<float>::infinity());
  EXPECT_EQ(trxGetErrStatus(), CRUX_CLASSIC_STATUS_SINGULARITY);
}

TEST_F(ClassicCall, InPlaceCallbackSeesTheOriginalArgument) {
  g_write = true;
  g_fix = 99;
  std::vector<float> a(1500, 5.0f);
  a[3] = -8;
  a[1499] = 0;
  vmsTestCheck_64(static_cast<long long>(a.size()), a.data(), a.data(), kCallback | CRUX_CLASSIC_HA);
  ASSERT_EQ(g_reports.size(), 2u);
  EXPECT_EQ(g_reports[0].arg, -8.0);
  EXPECT_EQ(g_reports[1].arg, 0.0);
  EXPECT_EQ(g_reports[1].index, 1499);
  EXPECT_EQ(a[0], 10.0f);
  EXPECT_EQ(a[3], 99.0f);
  EXPECT_EQ(a[1499], 99.0f);
}

TEST_F(ClassicCall, TwoInputContextCarriesTheSecondArgument) {
  g_write = true;
  g_fix = 5.5;
  g_fix_imag = -1.25;
  _CRUX_Complex16 a[3] = {{6, 8}, {1, 2}, {-3, 9}};
  _CRUX_Complex16 b[3] = {{2, 4}, {0, -0.5}, {3, 3}};
  _CRUX_Complex16 y[3] = {};
  vmzTestDiv_64(3, a, b, y, kCallback | CRUX_CLASSIC_HA);
  ASSERT_EQ(g_reports.size(), 1u);
  EXPECT_EQ(g_reports[0].code, CRUX_CLASSIC_STATUS_SINGULARITY);
  EXPECT_EQ(g_reports[0].index, 1);
  EXPECT_EQ(g_reports[0].arg, 1.0);
  EXPECT_EQ(g_reports[0].arg_imag, 2.0);
  EXPECT_EQ(g_reports[0].second_arg, 0.0);
  EXPECT_EQ(g_reports[0].second_arg_imag, -0.5);
  EXPECT_EQ(g_reports[0].result, std::numeric_limits<double>::infinity());
  EXPECT_EQ(g_reports[0].result_imag, -4.0);
  EXPECT_EQ(y[0].real, 3.0);
  EXPECT_EQ(y[0].imag, 2.0);
  EXPECT_EQ(y[1].real, 5.5);
  EXPECT_EQ(y[1].imag, -1.25);
  EXPECT_EQ(y[2].real, -1.0);
  EXPECT_EQ(y[2].imag, 3.0);
  EXPECT_EQ(trxGetErrStatus(), CRUX_CLASSIC_STATUS_SINGULARITY);
}

// Two inputs with independent increments, in place on either input, and
// large enough to be shared out over threads.
TEST_F(ClassicCall, TwoInputIncrementsAndInPlace) {
  struct row {
    long long inca, incb, incy, n;
  } rows[] = {{1, 1, 1, 900}, {0, 1, 1, 900}, {1, 0, -1, 900}, {-2, 3, 2, 900}, {2, -1, 0, 900}, {1, 1, 1, 200000}};
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.inca << " " << r.incb << " " << r.incy << " n " << r.n);
    auto span = [&](long long inc) { return static_cast<size_t>((r.n - 1) * std::llabs(inc) + 1); };
    std::vector<float> a(span(r.inca)), b(span(r.incb)), y(span(r.incy), -7.0f);
    for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<float>(i % 13) + 1;
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<float>(i % 5);  // every fifth is 0: singular
    const float* pa = r.inca < 0 ? a.data() + a.size() - 1 : a.data();
    const float* pb = r.incb < 0 ? b.data() + b.size() - 1 : b.data();
    float* py = r.incy < 0 ? y.data() + y.size() - 1 : y.data();
    std::vector<float> expect(y);
    for (long long k = 0; k < r.n; ++k) {
      float q;
      crux::core::fn::div_s(pa + k * r.inca, pb + k * r.incb, &q);
      expect[static_cast<size_t>(py - y.data() + k * r.incy)] = q;
    }
    vmsTestDivI_64(r.n, pa, r.inca, pb, r.incb, py, r.incy, CRUX_CLASSIC_HA);
    ASSERT_EQ(std::memcmp(y.data(), expect.data(), y.size() * sizeof(float)), 0);
  }
  // In place on the first and on the second input.
  std::vector<float> a(70000), b(70000);
  for (size_t i = 0; i < a.size(); ++i) {
    a[i] = static_cast<float>(i % 17) + 1;
    b[i] = static_cast<float>(i % 7) + 1;
  }
  std::vector<float> q(a.size());
  for (size_t i = 0; i < a.size(); ++i) q[i] = a[i] / b[i];
  std::vector<float> a1(a), b1(b);
  vmsTestDiv_64(static_cast<long long>(a.size()), a1.data(), b.data(), a1.data(), CRUX_CLASSIC_HA);
  vmsTestDiv_64(static_cast<long long>(a.size()), a.data(), b1.data(), b1.data(), CRUX_CLASSIC_HA);
  EXPECT_EQ(std::memcmp(a1.data(), q.data(), q.size() * sizeof(float)), 0);
  EXPECT_EQ(std::memcmp(b1.data(), q.data(), q.size() * sizeof(float)), 0);
}

// ---------------------------------------------------------------------------
// Counts and increments.

TEST_F(ClassicCall, EmptyAndNegativeCountsWriteNothing) {
  float a[2] = {-1, -1};
  float y[2] = {42, 42};
  trxSetErrStatus(4);
  for (long long n : {0LL, -1LL, -1000000LL}) {
    vmsTestCheck_64(n, a, y, kCallback);
    vmsTestCheckI_64(n, a, 1, y, 1, kCallback);
    vmsAbs_64(n, a, y, CRUX_CLASSIC_HA);
    vmsAbsI_64(n, a, -1, y, 0, CRUX_CLASSIC_HA);
  }
  EXPECT_EQ(y[0], 42.0f);
  EXPECT_EQ(y[1], 42.0f);
  EXPECT_TRUE(g_reports.empty());
  EXPECT_EQ(trxGetErrStatus(), 4);
  // Null pointers are never touched when there is nothing to do.
  vmsTestCheck_64(0, nullptr, nullptr, kCallback);
  vmzAbsI_64(0, nullptr, 1, nullptr, 1, CRUX_CLASSIC_HA);
}

// Element k at pointer + k * increment, zero and negative included, in
// element order (so a zero output increment keeps the last element's
// result), with callback indices counted in elements of the call.
TEST_F(ClassicCall, IncrementsOfAnySign) {
  struct row {
    long long inca, incy;
    long long n;
  } rows[] = {{1, 1, 700},  {2, 3, 700},  {-1, 1, 700}, {1, -2, 700}, {0, 1, 700}, {3, 0, 700},
              {-2, -1, 700}, {0, 0, 700}, {5, -7, 1300}, {-1, -1, 3}};
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "inca " << r.inca << " incy " << r.incy << " n " << r.n);
    long long span_a = (r.n - 1) * std::llabs(r.inca) + 1, span_y = (r.n - 1) * std::llabs(r.incy) + 1;
    std::vector<float> a(static_cast<size_t>(span_a)), y(static_cast<size_t>(span_y) + 2, -123.0f);
    for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<float>(10 + (i * 37) % 101);  // no failing value
    // Every 97th element of the call fails with a domain error.
    const float* pa = r.inca < 0 ? a.data() + (span_a - 1) : a.data();
    float* py = (r.incy < 0 ? y.data() + (span_y - 1) : y.data()) + 1;  // y[0] guards the front
    std::vector<float> expect(y);
    std::vector<float> args(static_cast<size_t>(r.n));
    for (long long k = 0; k < r.n; ++k) {
      float* ak = const_cast<float*>(pa + k * r.inca);
      if (k % 97 == 5 && r.inca != 0) *ak = -static_cast<float>(k);
    }
    for (long long k = 0; k < r.n; ++k) {
      args[static_cast<size_t>(k)] = pa[k * r.inca];
      expect[static_cast<size_t>(py - y.data() + k * r.incy)] = check_ref(pa[k * r.inca]);
    }
    g_reports.clear();
    g_write = false;
    vmsTestCheckI_64(r.n, pa, r.inca, py, r.incy, kCallback | CRUX_CLASSIC_HA);
    for (size_t i = 0; i < y.size(); ++i) ASSERT_TRUE(same_bits(y[i], expect[i])) << "at " << i;
    size_t j = 0;
    for (long long k = 0; k < r.n; ++k) {
      if (args[static_cast<size_t>(k)] >= 0) continue;
      ASSERT_LT(j, g_reports.size());
      EXPECT_EQ(g_reports[j].index, k);
      EXPECT_EQ(g_reports[j].arg, args[static_cast<size_t>(k)]);
      ++j;
    }
    EXPECT_EQ(j, g_reports.size());
  }
}

TEST_F(ClassicCall, ZeroOutputIncrementKeepsTheLastFixedResult) {
  g_write = true;
  g_fix = 77;
  float a[3] = {5, 6, -1};
  float y = 0;
  vmsTestCheckI_64(3, a, 1, &y, 0, kCallback | CRUX_CLASSIC_HA);
  EXPECT_EQ(y, 77.0f);
  float b[3] = {-1, 6, 5};
  vmsTestCheckI_64(3, b, 1, &y, 0, kCallback | CRUX_CLASSIC_HA);
  EXPECT_EQ(y, 10.0f);
}

// ---------------------------------------------------------------------------
// Threading: large calls give the bits of a single-threaded run, and the
// callback sees the failing elements in order on the calling thread.

TEST_F(ClassicCall, LargeCallsMatchTheSingleThreadedBits) {
  const long long n = (1LL << 21) + 777;
  std::vector<float> a(static_cast<size_t>(n));
  for (long long k = 0; k < n; ++k) a[static_cast<size_t>(k)] = 10 + static_cast<float>(k % 1000) * 0.25f;
  for (long long k = 0; k < n; k += 8192) a[static_cast<size_t>(k)] = 3.0f;  // thread markers
  const long long failing[] = {17, 8191, 8192, 500000, 1048576, n - 1};
  for (long long k : failing) a[static_cast<size_t>(k)] = -static_cast<float>(k);

  std::vector<float> expect(a.size());
  for (size_t i = 0; i < a.size(); ++i) expect[i] = check_ref(a[i]);

  g_write = true;
  g_fix = 0.5;
  std::vector<float> y(a.size(), 0.0f);
  vmsTestTid_64(n, a.data(), y.data(), kCallback | CRUX_CLASSIC_HA);
  for (long long k : failing) expect[static_cast<size_t>(k)] = 0.5f;
  ASSERT_EQ(std::memcmp(y.data(), expect.data(), y.size() * sizeof(float)), 0);
  ASSERT_EQ(g_reports.size(), std::size(failing));
  for (size_t i = 0; i < g_reports.size(); ++i) {
    EXPECT_EQ(g_reports[i].index, failing[i]);
    EXPECT_EQ(g_reports[i].arg, -static_cast<double>(failing[i]));
    EXPECT_EQ(g_reports[i].thread, std::this_thread::get_id());
  }
  EXPECT_EQ(trxGetErrStatus(), CRUX_CLASSIC_STATUS_DOMAIN);
  if (crux::core::parallel_width() > 1) {
    // Workers that could not be scheduled in time leave their share to the
    // caller, so on a busy machine a call may run alone; some call among a
    // few must have been shared.
    for (int attempt = 0; attempt < 50 && crux::core::fn::g_tids.size() < 2; ++attempt)
      vmsTestTid_64(n, a.data(), y.data(), CRUX_CLASSIC_HA);
    EXPECT_GT(crux::core::fn::g_tids.size(), 1u) << "work was never shared";
  }

  // In place, and with increments, the same bits again.
  g_reports.clear();
  std::vector<float> b(a);
  vmsTestTid_64(n, b.data(), b.data(), kCallback | CRUX_CLASSIC_HA);
  EXPECT_EQ(std::memcmp(b.data(), expect.data(), b.size() * sizeof(float)), 0);
  EXPECT_EQ(g_reports.size(), std::size(failing));

  g_reports.clear();
  std::vector<float> r(a.size(), 0.0f);
  vmsTestTidI_64(n, a.data() + (n - 1), -1, r.data() + (n - 1), -1, kCallback | CRUX_CLASSIC_HA);
  EXPECT_EQ(std::memcmp(r.data(), expect.data(), r.size() * sizeof(float)), 0);
  ASSERT_EQ(g_reports.size(), std::size(failing));
  EXPECT_EQ(g_reports[0].index, 0);  // a[n - 1] is the call's first element
  EXPECT_EQ(g_reports.back().index, n - 1 - 17);
}

TEST(ClassicThreads, ConcurrentCallersGetTheirOwnResultsAndStatus) {
  const long long n = 1 << 18;
  std::atomic<int> bad{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      std::vector<double> a(static_cast<size_t>(n), 1.5 + t), y(static_cast<size_t>(n));
      a[static_cast<size_t>(1000 * t + 3)] = -1;
      for (int rep = 0; rep < 5; ++rep) {
        trxClearErrStatus();
        vmdTestCheck_64(n, a.data(), y.data(), CRUX_CLASSIC_HA);
        if (trxGetErrStatus() != CRUX_CLASSIC_STATUS_DOMAIN) ++bad;
        for (long long k = 0; k < n; ++k)
          if (k != 1000 * t + 3 && y[static_cast<size_t>(k)] != 2 * (1.5 + t)) {
            ++bad;
            break;
          }
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(bad.load(), 0);
}

// Back-to-back jobs of every size, from several callers at once: each item
// runs exactly once and every job has finished when parallel_for returns
// (a stale claim from an earlier job would show up as a double count or a
// write into a finished job's counters).
TEST(ClassicThreads, PoolRunsEveryItemExactlyOnce) {
  std::atomic<int> bad{0};
  auto caller = [&](unsigned seed) {
    std::vector<std::atomic<int>> hits(600);
    for (int job = 0; job < 3000; ++job) {
      int64_t count = 1 + static_cast<int64_t>((seed * 2654435761u + static_cast<unsigned>(job) * 40503u) % 600);
      for (int64_t i = 0; i < count; ++i) hits[static_cast<size_t>(i)].store(0, std::memory_order_relaxed);
      crux::core::parallel_for(
          count,
          [](void* ctx, int64_t i) {
            static_cast<std::atomic<int>*>(ctx)[i].fetch_add(1, std::memory_order_relaxed);
          },
          hits.data());
      for (int64_t i = 0; i < count; ++i)
        if (hits[static_cast<size_t>(i)].load(std::memory_order_relaxed) != 1) ++bad;
    }
  };
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < 3; ++t) threads.emplace_back(caller, t + 1);
  caller(7);
  for (auto& th : threads) th.join();
  EXPECT_EQ(bad.load(), 0);
}

// A child forked after the pool was built (it has none of the pool's
// threads) still completes large calls.
TEST(ClassicThreadsDeathTest, ForkedChildComputesLargeCalls) {
  const long long n = 1 << 20;
  std::vector<double> a(static_cast<size_t>(n), 4.0), y(static_cast<size_t>(n));
  vmdTestCheck_64(n, a.data(), y.data(), CRUX_CLASSIC_HA);  // builds the pool
  ASSERT_EQ(y[static_cast<size_t>(n - 1)], 8.0);
  auto child = [n] {
    std::vector<double> b(static_cast<size_t>(n), 5.0), z(static_cast<size_t>(n));
    vmdTestCheck_64(n, b.data(), z.data(), CRUX_CLASSIC_HA);
    std::exit(z[0] == 10.0 && z[static_cast<size_t>(n - 1)] == 10.0 ? 0 : 1);
  };
  EXPECT_EXIT(child(), testing::ExitedWithCode(0), "");
}

}  // namespace
