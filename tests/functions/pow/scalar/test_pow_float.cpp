// Single- and half-precision power functors: bit-exact values of the
// methods, the special-value table, and an MPFR sweep of ordinary operands.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "functions/pow/scalar/pow_scalar.hpp"
#include "pow_test_util.hpp"

namespace scalar = veld::crux::vm::detail::gpu::zanth::scalar;
using namespace pow_test;

namespace {

using Fn = int (*)(const float*, const float*, float*);

struct Functor {
  const char* name;
  Fn fn;
};
const Functor kEp{"pow_s_ep_gen", scalar::pow_s_ep_gen};
const Functor kLaGen{"pow_s_la_gen", scalar::pow_s_la_gen};
const Functor kLaNolut{"pow_s_la_nolut", scalar::pow_s_la_nolut};
const Functor kHaFp64{"pow_s_ha_fp64only", scalar::pow_s_ha_fp64only};
const Functor kHaNolut{"pow_s_ha_nolut", scalar::pow_s_ha_nolut};
const Functor kAll[] = {kEp, kLaGen, kLaNolut, kHaFp64, kHaNolut};
const Functor kLaHa[] = {kLaGen, kLaNolut, kHaFp64, kHaNolut};

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kDenorm = std::numeric_limits<float>::denorm_min();

struct Value {
  float a, b;
  uint32_t y;  // bit pattern; 0x7FC00000 stands for any NaN
  int status;
};

void expect_values(const Functor& f, std::initializer_list<Value> values) {
  for (const Value& v : values) {
    float y = 0;
    const int st = f.fn(&v.a, &v.b, &y);
    if (v.y == 0x7FC00000u)
      EXPECT_TRUE(std::isnan(y)) << f.name << " (" << v.a << ", " << v.b << ") = " << y;
    else
      EXPECT_EQ(fbits(y), v.y) << f.name << " (" << v.a << ", " << v.b << ") = " << y;
    EXPECT_EQ(st, v.status) << f.name << " (" << v.a << ", " << v.b << ")";
  }
}

constexpr uint32_t kPInf = 0x7F800000, kNInf = 0xFF800000, kPZero = 0, kNZero = 0x80000000, kOne = 0x3F800000;
constexpr uint32_t kAnyNan = 0x7FC00000;

// The IEEE rules of the power function, one row per case; every functor.
TEST(PowFloat, SpecialValuesOfEveryFunctor) {
  for (const Functor& f : kAll) {
    expect_values(f, {
        {kNan, 0.0f, kOne, 0}, {-kInf, -0.0f, kOne, 0}, {-3.0f, 0.0f, kOne, 0},
        {1.0f, kNan, kOne, 0}, {1.0f, -kInf, kOne, 0}, {1.0f, kInf, kOne, 0},
        {kNan, 2.0f, kAnyNan, 0}, {2.0f, kNan, kAnyNan, 0}, {-1.0f, kNan, kAnyNan, 0},
        {0.0f, -3.0f, kPInf, 1}, {-0.0f, -3.0f, kNInf, 1}, {-0.0f, -2.0f, kPInf, 1}, {-0.0f, -0.5f, kPInf, 1},
        {0.0f, -kInf, kPInf, 1}, {-0.0f, -kInf, kPInf, 1},
        {0.0f, 3.0f, kPZero, 0}, {-0.0f, 3.0f, kNZero, 0}, {-0.0f, 2.0f, kPZero, 0}, {-0.0f, kInf, kPZero, 0},
        {-1.0f, kInf, kOne, 0}, {-1.0f, -kInf, kOne, 0},
        {0.5f, -kInf, kPInf, 0}, {-0.5f, -kInf, kPInf, 0}, {2.0f, -kInf, kPZero, 0}, {-kInf, -kInf, kPZero, 0},
        {0.5f, kInf, kPZero, 0}, {2.0f, kInf, kPInf, 0}, {-2.0f, kInf, kPInf, 0},
        {-kInf, -3.0f, kNZero, 0}, {-kInf, -2.0f, kPZero, 0}, {-kInf, 3.0f, kNInf, 0}, {-kInf, 2.5f, kPInf, 0},
        {kInf, -2.0f, kPZero, 0}, {kInf, 0.5f, kPInf, 0},
        {-2.0f, 0.5f, kAnyNan, 1}, {-1.0f, 0.5f, kAnyNan, 1}, {-kDenorm, 0.5f, kAnyNan, 1},
        {-1.0f, 3.0f, 0xBF800000, 0}, {-1.0f, -4.0f, kOne, 0}, {-1.0f, 1e30f, kOne, 0},
        {-2.0f, 3.0f, 0xC1000000, 0}, {2.0f, 200.0f, kPInf, 4}, {-2.0f, 129.0f, kNInf, 4},
    });
  }
}

TEST(PowFloat, LaAndHaNaNsAreOneQuietNaN) {
  for (const Functor& f : kLaHa)
    expect_values(f, {{kNan, 2.0f, 0xFFC00000, 0}, {-kNan, 2.0f, 0xFFC00000, 0}, {2.0f, kNan, 0xFFC00000, 0},
                      {kNan, kInf, 0xFFC00000, 0}, {-2.0f, 0.5f, 0xFFC00000, 1}, {-2.0f, 1e-40f, 0xFFC00000, 1},
                      {-0.5f, 1e-30f, 0xFFC00000, 1}});
}

TEST(PowFloat, EpMethodValues) {
  expect_values(kEp, {
      {3.0f, 1.0f, fbits(3.0001309f), 0},         // the fast path's error
      {2.0f, 10.0f, fbits(1024.0f), 0},
      {2.0f, 0.5f, fbits(1.4140023f), 0},
      {3.4028235e38f, 1.0f, 0x7F7FFFFF, 0},        // careful path, exact
      {ffrom(0x00002000), 1e-25f, kOne, 0},        // 2^-140: exactly 1
      {2.0f, 3000.0f, kPInf, 4},                   // range test
      {2.0f, -3000.0f, kPZero, 0},                 // ep never reports underflow
      {2.0f, -130.5f, fbits(5.195006e-40f), 0},   // gradual underflow
      {-kDenorm, 1.0f, 0x80000001, 0},            // subnormal base
  });
}

TEST(PowFloat, LaSharedPathValues) {
  for (const Functor& f : {kLaGen, kLaNolut}) {
    expect_values(f, {
        {-2.0f, 3.0f, 0xC1000000, 0}, {-3.0f, -3.0f, fbits(-0.0370370373f), 0},
        {-2.0f, -149.0f, 0x80000001, 0}, {-2.0f, -150.0f, 0x00000001, 0},
        {2.0f, 127.0f, 0x7F000000, 0}, {2.0f, -126.5f, fbits(8.31200083e-39f), 0},
        {2.0f, -127.0f, 0x00400000, 0}, {2.0f, -149.0f, 0x00000001, 0}, {10.0f, -44.0f, 0x00000007, 0},
        {2.0f, -150.0f, 0x00000001, 0}, {2.0f, -151.0f, kPZero, 8}, {2.0f, -150.5f, kPZero, 8},
        {2.0f, -200.0f, kPZero, 8}, {-0.5f, 16777216.0f, kPZero, 8}, {-2.0f, -151.0f, kNZero, 8},
        {kDenorm, 1.0f, 0x00000001, 0}, {kDenorm, 0.5f, fbits(3.74339207e-23f), 0},
        {kDenorm, -0.5f, fbits(2.67137384e+22f), 0}, {kDenorm, -1.0f, kPInf, 4}, {kDenorm, 1e-20f, kOne, 0},
        {-2.0f, 2147483648.0f, kPInf, 4}, {2.0f, 128.0f, kPInf, 4}, {-2.0f, 129.0f, kNInf, 4},
        {10.0f, 39.0f, kPInf, 4}, {-2.0f, 16777216.0f, kPInf, 4},
        {2.0f, 125.8f, fbits(7.40584096e+37f), 0}, {-1.0f, 7.0f, 0xBF800000, 0},
    });
  }
  // The gen fast path's constant term 1 + 2^-23; nolut gives exact powers.
  expect_values(kLaGen, {{2.0f, 1.0f, fbits(2.00000024f), 0}, {2.0f, 3.0f, fbits(8.00000095f), 0},
                         {0.5f, 2.0f, fbits(0.25000003f), 0}, {10.0f, 2.0f, fbits(100.000008f), 0},
                         {3.0f, 2.0f, fbits(9.0f), 0}, {1.0f, 5.0f, 0x3F800001, 0},
                         {3.40282347e38f, 0.5f, fbits(1.84467463e+19f), 0}});
  expect_values(kLaNolut, {{2.0f, 1.0f, fbits(2.0f), 0}, {2.0f, 3.0f, fbits(8.0f), 0},
                           {0.5f, 2.0f, fbits(0.25f), 0}, {10.0f, 2.0f, fbits(100.0f), 0},
                           {3.40282347e38f, 0.5f, fbits(1.84467441e+19f), 0}});
}

TEST(PowFloat, LaGenFastPathEdgeAndPositiveBaseOne) {
  // b = +-0 with a positive normal base stays on the gen fast path: 1 + 2^-23.
  float y;
  const float a = 5.0f, z = 0.0f, one = 1.0f, b = 3.5f;
  EXPECT_EQ(scalar::pow_s_la_gen(&a, &z, &y), 0);
  EXPECT_EQ(fbits(y), 0x3F800001u);
  EXPECT_EQ(scalar::pow_s_la_gen(&one, &b, &y), 0);
  EXPECT_EQ(fbits(y), 0x3F800001u);
  EXPECT_EQ(scalar::pow_s_la_nolut(&a, &z, &y), 0);
  EXPECT_EQ(fbits(y), 0x3F800000u);
  // Near 2^-126.3 the nolut fast path lies one unit below the gen integer path.
  const float two = 2.0f, e = -126.300003f;
  float g, n;
  scalar::pow_s_la_gen(&two, &e, &g);
  scalar::pow_s_la_nolut(&two, &e, &n);
  EXPECT_EQ(fbits(g) - fbits(n), 1u);
}

TEST(PowFloat, HaValues) {
  for (const Functor& f : {kHaFp64, kHaNolut}) {
    expect_values(f, {
        {2.0f, 3.0f, fbits(8.0f), 0}, {-2.0f, 3.0f, fbits(-8.0f), 0}, {-2.0f, 4.0f, fbits(16.0f), 0},
        {-2.0f, -3.0f, fbits(-0.125f), 0}, {-1.0f, 1e30f, kOne, 0}, {-1.0f, -3.0f, 0xBF800000, 0},
        {2.0f, 128.0f, kPInf, 4}, {10.0f, 39.0f, kPInf, 4}, {-2.0f, 129.0f, kNInf, 4},
        {1.5f, 1e30f, kPInf, 4}, {0.5f, -1e30f, kPInf, 4}, {0.5f, 1e30f, kPZero, 8}, {10.0f, -46.0f, kPZero, 8},
        {2.0f, -126.0f, 0x00800000, 0}, {2.0f, -149.0f, 0x00000001, 0}, {10.0f, -45.0f, 0x00000001, 0},
        {2.0f, -150.0f, 0x00000001, 0}, {2.0f, -151.0f, kPZero, 8}, {-2.0f, -149.0f, 0x80000001, 0},
        {-2.0f, -151.0f, kNZero, 8}, {kDenorm, -1.0f, kPInf, 4}, {-kDenorm, -1.0f, kNInf, 4},
        {kDenorm, 1.0f, 0x00000001, 0}, {-2.0f, 16777218.0f, kPInf, 4},
        {-0.99999994f, 1001.0f, fbits(-0.99994034f), 0},
    });
    float y;
    const float a1 = -1.00000012f, e1 = 16777218.0f, e2 = 8388609.0f;
    f.fn(&a1, &e1, &y);
    EXPECT_NEAR(y, 7.389f, 1e-3f) << f.name;
    f.fn(&a1, &e2, &y);
    EXPECT_NEAR(y, -2.718f, 1e-3f) << f.name;
    const float a2 = 1.00000012f, e3 = 7.33e8f;
    f.fn(&a2, &e3, &y);
    EXPECT_NEAR(y / 8.888476e37f, 1.0f, 1e-6f) << f.name;
  }
}

// Ordinary operands against MPFR: ha within 1 ulp, la within 4, ep within
// its fast path's 2^-12.7 relative (about 1.6e-4 with margin).
TEST(PowFloat, SweepAgainstMpfr) {
  std::mt19937_64 rng(18);
  std::uniform_real_distribution<float> base(-10.0f, 10.0f), expo(-30.0f, 30.0f);
  std::uniform_int_distribution<int> integer(-60, 60);
  struct Bound {
    Functor f;
    double ulp;
  };
  const Bound bounds[] = {{kEp, 3000.0}, {kLaGen, 4.0}, {kLaNolut, 4.0}, {kHaFp64, 1.0}, {kHaNolut, 1.0}};
  double worst[5] = {};
  for (int i = 0; i < 20000; ++i) {
    float a = std::exp2(base(rng)), b = expo(rng);
    if (i % 4 == 0) {  // negative bases with integer exponents
      a = -a;
      b = static_cast<float>(integer(rng)) / 4.0f;
      b = std::nearbyint(b);
    }
    for (int k = 0; k < 5; ++k) {
      float y;
      bounds[k].f.fn(&a, &b, &y);
      const double exact = pow_ref(a, b);
      if (std::fabs(exact) > 3.4e38 || std::fabs(exact) < 1.2e-38) continue;
      const double e = ulp_error(a, b, y, 24, -126);
      worst[k] = std::max(worst[k], e);
      ASSERT_LE(e, bounds[k].ulp) << bounds[k].f.name << " (" << a << ", " << b << ") = " << y;
    }
  }
  for (int k = 0; k < 5; ++k) RecordProperty(bounds[k].f.name, std::to_string(worst[k]));
}

// Half: the float ep method through float; results rounded to nearest half.
using HFn = int (*)(const sycl::half*, const sycl::half*, sycl::half*);
const HFn kHalf[] = {scalar::pow_h_ep_gen_fp32cast, scalar::pow_h_la_gen_fp32cast, scalar::pow_h_ha_gen_fp32cast};

uint16_t hbits(sycl::half h) {
  uint16_t u;
  std::memcpy(&u, &h, 2);
  return u;
}
sycl::half hfrom(uint16_t u) {
  sycl::half h;
  std::memcpy(&h, &u, 2);
  return h;
}

TEST(PowHalf, ValuesAndStatuses) {
  struct HValue {
    uint16_t a, b, y;
    int status;
  };
  // 0x0001 = 2^-24, 0x4000 = 2, 0x3C00 = 1, 0x3800 = 0.5, 0x4C00 = 16, 0x4B80 = 15.
  const HValue values[] = {
      {0x0001, 0x3C00, 0x0001, 0}, {0x0001, 0x3800, 0x0C00, 0},
      {0x4000, 0x4C00, 0x7C00, 0},                       // 2^16: beyond half, no status
      {0xC000, 0x4C00, 0x7C00, 0}, {0xC000, 0x4B80, 0xF800, 0},
      {0x7BFF, 0x4000, 0x7C00, 0},                       // 65504^2
      {0x4000, 0x5A40, 0x7C00, 4},                       // 2^200
      {0x4000, 0x7BFF, 0x7C00, 4}, {0x4000, 0xFBFF, 0x0000, 0},
      {0x4000, 0xCE00, 0x0001, 0},                       // 2^-24
      {0x0000, 0xBC00, 0x7C00, 1},
      {0x4200, 0x3C00, 0x4200, 0},                       // 3^1 = 3 exactly
      {0x4900, 0x4400, 0x70E2, 0},                       // 10^4 = 10000
      {0x7E00, 0x0000, 0x3C00, 0}, {0x3C00, 0x7E00, 0x3C00, 0},
  };
  for (HFn fn : kHalf) {
    for (const HValue& v : values) {
      const sycl::half a = hfrom(v.a), b = hfrom(v.b);
      sycl::half y;
      const int st = fn(&a, &b, &y);
      EXPECT_EQ(hbits(y), v.y) << std::hex << v.a << " " << v.b;
      EXPECT_EQ(st, v.status) << std::hex << v.a << " " << v.b;
    }
    const sycl::half m2 = hfrom(0xC000), half = hfrom(0x3800);
    sycl::half y;
    EXPECT_EQ(fn(&m2, &half, &y), 1);
    EXPECT_TRUE(std::isnan(static_cast<float>(y)));
  }
}

TEST(PowHalf, ThreeLevelsAreOneComputation) {
  std::mt19937 rng(5);
  for (int i = 0; i < 20000; ++i) {
    const sycl::half a = hfrom(static_cast<uint16_t>(rng())), b = hfrom(static_cast<uint16_t>(rng()));
    sycl::half y0, y1, y2;
    const int s0 = kHalf[0](&a, &b, &y0), s1 = kHalf[1](&a, &b, &y1), s2 = kHalf[2](&a, &b, &y2);
    ASSERT_EQ(hbits(y0), hbits(y1));
    ASSERT_EQ(hbits(y0), hbits(y2));
    ASSERT_EQ(s0, s1);
    ASSERT_EQ(s0, s2);
  }
}

}  // namespace
