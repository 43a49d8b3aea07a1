// Real square roots: special values and statuses (a table per type), the
// correctly rounded results (every half, float and double sweeps), the three
// accuracy levels as one computation, and computing in place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "functions/sqrt/scalar/sqrt_scalar.hpp"
#include "sqrt_test_util.hpp"

namespace scalar = veld::crux::vm::detail::gpu::zanth::scalar;
using namespace sqrt_test;

namespace {

template <class T>
using functor = int (*)(const T*, T*);

const functor<sycl::half> kHalf[] = {scalar::sqrt_h_ep_gen_fp32cast, scalar::sqrt_h_la_gen_fp32cast,
                                     scalar::sqrt_h_ha_gen_fp32cast};
const functor<float> kFloat[] = {scalar::sqrt_s_ep_gen, scalar::sqrt_s_la_gen, scalar::sqrt_s_ha_gen};
const functor<double> kDouble[] = {scalar::sqrt_d_ep_gen, scalar::sqrt_d_la_gen, scalar::sqrt_d_ha_gen};

uint16_t hbits(sycl::half h) { uint16_t u; std::memcpy(&u, &h, 2); return u; }
sycl::half hfrom(uint16_t u) { sycl::half h; std::memcpy(&h, &u, 2); return h; }

constexpr uint16_t kAnyHalfNaN = 0xFFFF;  // 0x7E00 or 0xFE00

// The rule: status 0x1 exactly when the sign bit is set and the input is not -0.
template <class U>
int domain_status(U bits, U minus_zero) { return bits > minus_zero ? 1 : 0; }

}  // namespace

TEST(SqrtHalf, SpecialValuesAndStatuses) {
  struct row {
    uint16_t in, out;
    int status;
  };
  const row rows[] = {
      {0x0001, 0x0C00, 0},       {0x03FF, 0x1FFF, 0},       {0x0400, 0x2000, 0},       {0x3C00, 0x3C00, 0},
      {0x4400, 0x4000, 0},       {0x7BFF, 0x5BFF, 0},       {0x7C00, 0x7C00, 0},       {0x0000, 0x0000, 0},
      {0x8000, 0x8000, 0},       {0x8001, kAnyHalfNaN, 1},  {0xBC00, kAnyHalfNaN, 1},  {0xFC00, kAnyHalfNaN, 1},
      {0x7E00, 0x7E00, 0},       {0xFE00, 0xFE00, 1},       {0x7C01, 0x7E00, 0},       {0xFC01, 0xFE00, 1},
      {0x7FFF, 0x7E00, 0},
  };
  for (const auto& r : rows)
    for (auto f : kHalf) {
      const sycl::half a = hfrom(r.in);
      sycl::half y = hfrom(0x1234);
      EXPECT_EQ(f(&a, &y), r.status) << std::hex << r.in;
      if (r.out == kAnyHalfNaN)
        EXPECT_TRUE(hbits(y) == 0x7E00 || hbits(y) == 0xFE00) << std::hex << r.in << " -> " << hbits(y);
      else
        EXPECT_EQ(hbits(y), r.out) << std::hex << r.in;
    }
}

// Every half input: the correctly rounded half square root (MPFR at 11 bits),
// the status rule, and the three levels bit-identical.
TEST(SqrtHalf, EveryInputIsCorrectlyRoundedAndTheLevelsAgree) {
  mpfr_t r;
  mpfr_init2(r, 11);
  for (uint32_t u = 0; u < 0x10000; ++u) {
    const sycl::half a = hfrom(static_cast<uint16_t>(u));
    sycl::half y[3];
    int st[3];
    for (int l = 0; l < 3; ++l) st[l] = kHalf[l](&a, &y[l]);
    ASSERT_EQ(hbits(y[1]), hbits(y[0])) << std::hex << u;
    ASSERT_EQ(hbits(y[2]), hbits(y[0])) << std::hex << u;
    ASSERT_EQ(st[1], st[0]);
    ASSERT_EQ(st[2], st[0]);
    ASSERT_EQ(st[0], domain_status<uint16_t>(static_cast<uint16_t>(u), 0x8000)) << std::hex << u;
    const float x = static_cast<float>(a);
    if (std::isnan(x) || (x < 0.0f)) {
      ASSERT_TRUE(std::isnan(static_cast<float>(y[0]))) << std::hex << u;
      continue;
    }
    mpfr_set_flt(r, x, MPFR_RNDN);  // exact: 11 bits hold every half
    mpfr_sqrt(r, r, MPFR_RNDN);
    const sycl::half expect = sycl::half(mpfr_get_flt(r, MPFR_RNDN));  // exact: already 11 bits
    ASSERT_EQ(hbits(y[0]), hbits(expect)) << std::hex << u;
  }
  mpfr_clear(r);
}

TEST(SqrtFloat, SpecialValuesAndStatuses) {
  struct row {
    uint32_t in, out;
    int status;
  };
  constexpr uint32_t kNaN = 0xFFFFFFFF;  // any NaN
  const row rows[] = {
      {0x00000000, 0x00000000, 0}, {0x80000000, 0x80000000, 0}, {0x80000001, kNaN, 1},
      {0x7FC00000, kNaN, 0},       {0xFFC00000, kNaN, 1},       {0xFF800000, kNaN, 1},
      {0x7F800000, 0x7F800000, 0}, {0x40800000, 0x40000000, 0}, {0xBF800000, kNaN, 1},
      {0x00000001, 0x1A3504F3, 0},  // 2^-149 -> 2^-74.5
      {0x7F7FFFFF, 0x5F7FFFFF, 0},  // largest float -> 1.8446743e19
  };
  for (const auto& r : rows)
    for (auto f : kFloat) {
      const float a = f32(r.in);
      float y = 7.0f;
      EXPECT_EQ(f(&a, &y), r.status) << std::hex << r.in;
      if (r.out == kNaN)
        EXPECT_TRUE(std::isnan(y)) << std::hex << r.in;
      else
        EXPECT_EQ(bits32(y), r.out) << std::hex << r.in;
    }
}

TEST(SqrtFloat, SweepIsCorrectlyRoundedWithTheStatusRule) {
  // Every 251st pattern: all exponents, both signs, NaN payloads.
  for (uint64_t u = 0; u <= 0xFFFFFFFFull; u += 251) {
    const float a = f32(static_cast<uint32_t>(u));
    float y[3];
    int st[3];
    for (int l = 0; l < 3; ++l) st[l] = kFloat[l](&a, &y[l]);
    const float expect = std::sqrt(a);
    ASSERT_TRUE(same(y[0], expect)) << std::hex << u;
    ASSERT_EQ(bits32(y[1]), bits32(y[0]));
    ASSERT_EQ(bits32(y[2]), bits32(y[0]));
    ASSERT_EQ(st[0], domain_status<uint32_t>(static_cast<uint32_t>(u), 0x80000000u)) << std::hex << u;
    ASSERT_EQ(st[1], st[0]);
    ASSERT_EQ(st[2], st[0]);
  }
}

TEST(SqrtDouble, SpecialValuesAndStatuses) {
  struct row {
    uint64_t in, out;
    int status;
  };
  constexpr uint64_t kNaN = ~0ull;
  const row rows[] = {
      {0x0000000000000000, 0x0000000000000000, 0}, {0x8000000000000000, 0x8000000000000000, 0},
      {0x8000000000000001, kNaN, 1},                {0x7FF8000000000000, kNaN, 0},
      {0xFFF8000000000000, kNaN, 1},                {0xFFF0000000000000, kNaN, 1},
      {0x7FF0000000000000, 0x7FF0000000000000, 0}, {0x4010000000000000, 0x4000000000000000, 0},
      {0x4000000000000000, 0x3FF6A09E667F3BCD, 0},  // sqrt(2)
      {0x0000000000000001, 0x1E60000000000000, 0},  // 2^-1074 -> 2^-537
  };
  for (const auto& r : rows)
    for (auto f : kDouble) {
      const double a = f64(r.in);
      double y = 7.0;
      EXPECT_EQ(f(&a, &y), r.status) << std::hex << r.in;
      if (r.out == kNaN)
        EXPECT_TRUE(std::isnan(y)) << std::hex << r.in;
      else
        EXPECT_EQ(bits64(y), r.out) << std::hex << r.in;
    }
}

TEST(SqrtDouble, SweepIsCorrectlyRoundedWithTheStatusRule) {
  std::mt19937_64 gen(2024);
  for (int i = 0; i < 1 << 20; ++i) {
    const uint64_t u = gen();
    const double a = f64(u);
    double y[3];
    int st[3];
    for (int l = 0; l < 3; ++l) st[l] = kDouble[l](&a, &y[l]);
    ASSERT_TRUE(same(y[0], std::sqrt(a))) << std::hex << u;
    ASSERT_EQ(bits64(y[1]), bits64(y[0]));
    ASSERT_EQ(bits64(y[2]), bits64(y[0]));
    ASSERT_EQ(st[0], domain_status<uint64_t>(u, 0x8000000000000000ull)) << std::hex << u;
    ASSERT_EQ(st[1], st[0]);
    ASSERT_EQ(st[2], st[0]);
  }
}

// The input is read once, before the output is written; the status is the input's.
TEST(SqrtReal, InPlace) {
  float f = -4.0f;
  EXPECT_EQ(scalar::sqrt_s_la_gen(&f, &f), 1);
  EXPECT_TRUE(std::isnan(f));
  double d = 9.0;
  EXPECT_EQ(scalar::sqrt_d_ep_gen(&d, &d), 0);
  EXPECT_EQ(d, 3.0);
  sycl::half h = hfrom(0x4400);
  EXPECT_EQ(scalar::sqrt_h_ha_gen_fp32cast(&h, &h), 0);
  EXPECT_EQ(hbits(h), 0x4000);
}
