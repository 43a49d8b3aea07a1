// Single-precision exponential functors: exact values and an MPFR sweep.
#include <gtest/gtest.h>

#include <random>

#include "exp_reference.hpp"
#include "functions/exp/scalar/exp_scalar.hpp"

namespace scalar = veld::crux::vm::detail::gpu::zanth::scalar;
using namespace exp_test;

namespace {

struct Case {
  uint32_t x;
  uint32_t ep;  // result of "ep"
  uint32_t la;  // result of "la" and "ha"
  int status;
};

// Bit patterns in, bit patterns and status out.
const Case kCases[] = {
    {0x00000000, 0x3F800000, 0x3F800000, 0},  // +0 -> 1
    {0x80000000, 0x3F800000, 0x3F800000, 0},  // -0 -> 1
    {0x33800000, 0x3F800000, 0x3F800000, 0},  // 2^-24
    {0xB3800000, 0x3F7FFFFF, 0x3F7FFFFF, 0},  // -2^-24
    {0x3F800000, 0x402DF854, 0x402DF854, 0},  // 1 -> e
    {0x3F000000, 0x3FD30944, 0x3FD3094C, 0},  // 0.5
    {0x42B17217, 0x7F7FFF80, 0x7F7FFF84, 0},  // largest finite result
    {0x42B17218, 0x7F800000, 0x7F800000, 0},  // two-step scale overflows silently
    {0x432EAC4F, 0x7F800000, 0x7F800000, 0},  // end of the two-step range
    {0x432EAC50, 0x7F800000, 0x7F800000, 4},  // beyond it: overflow
    {0x7F7FFFFF, 0x7F800000, 0x7F800000, 4},
    {0x7F800000, 0x7F800000, 0x7F800000, 4},  // +inf
    {0xC2AEAC4F, 0x00800028, 0x00800026, 0},  // last normal result
    {0xC2AEAC50, 0x007FFFE8, 0x007FFFE6, 0},  // first subnormal result
    {0xC2CFF1B4, 0x00000001, 0x00000001, 0},  // smallest subnormal
    {0xC2CFF1B5, 0x00000000, 0x00000000, 0},  // rounds to zero, no status
    {0xC32EAC4F, 0x00000000, 0x00000000, 0},
    {0xC32EAC50, 0x00000000, 0x00000000, 8},  // beyond the two-step range: underflow
    {0xFF7FFFFF, 0x00000000, 0x00000000, 8},
    {0xFF800000, 0x00000000, 0x00000000, 8},  // -inf
};

using Fn = int (*)(const float*, float*);

struct Functor {
  const char* name;
  Fn fn;
  bool ep;
  double max_ulp;
};

// ep: at least 11 correct bits; la: 4 ulp; ha: 1 ulp.
const Functor kFunctors[] = {
    {"exp_s_ep_gen", scalar::exp_s_ep_gen, true, 4096.0},
    {"exp_s_la_gen", scalar::exp_s_la_gen, false, 4.0},
    {"exp_s_ha_gen", scalar::exp_s_ha_gen, false, 1.0},
};

TEST(ExpScalarFloat, ExactValues) {
  for (const Functor& f : kFunctors) {
    for (const Case& c : kCases) {
      const float x = f32(c.x);
      float y = -1.0f;
      const int st = f.fn(&x, &y);
      const uint32_t want = f.ep ? c.ep : c.la;
      EXPECT_EQ(bits(y), want) << f.name << " x=0x" << std::hex << c.x;
      EXPECT_EQ(st, c.status) << f.name << " x=0x" << std::hex << c.x;
    }
  }
}

TEST(ExpScalarFloat, NaNIsQuietedWithoutStatus) {
  for (const Functor& f : kFunctors) {
    for (uint32_t nan : {0x7FC00000u, 0xFFC00001u, 0x7FA00000u, 0xFF800001u}) {
      const float x = f32(nan);
      float y = 0.0f;
      EXPECT_EQ(f.fn(&x, &y), 0) << f.name;
      EXPECT_TRUE(std::isnan(y)) << f.name;
      EXPECT_NE(bits(y) & 0x00400000u, 0u) << f.name << " result is not quiet";
    }
  }
}

TEST(ExpScalarFloat, LaAndHaAgree) {
  std::mt19937 rng(7);
  for (int i = 0; i < 20000; ++i) {
    const float x = f32(static_cast<uint32_t>(rng()));
    float a = 0, b = 0;
    const int sa = scalar::exp_s_la_gen(&x, &a);
    const int sb = scalar::exp_s_ha_gen(&x, &b);
    ASSERT_EQ(bits(a), bits(b));
    ASSERT_EQ(sa, sb);
  }
}

TEST(ExpScalarFloat, SweepAgainstMpfr) {
  std::mt19937 rng(2024);
  std::uniform_real_distribution<float> dist(-104.0f, 88.72f);
  Ulp ulp(24, -126, 127);
  for (const Functor& f : kFunctors) {
    double worst = 0.0;
    float worst_x = 0.0f;
    for (int i = 0; i < 4000; ++i) {
      float x = dist(rng);
      if (i % 4 == 0) x = std::ldexp(x, -static_cast<int>(rng() % 30));  // small arguments
      float y = 0;
      const int st = f.fn(&x, &y);
      ASSERT_EQ(st, 0);
      mpfr_set_flt(ulp.ref(), x, MPFR_RNDN);
      mpfr_exp(ulp.ref(), ulp.ref(), MPFR_RNDN);
      const double e = ulp.error(y);
      if (e > worst) worst = e, worst_x = x;
    }
    RecordProperty(f.name, std::to_string(worst));
    std::printf("%s: max error %.3f ulp at x = %a\n", f.name, worst, worst_x);
    EXPECT_LE(worst, f.max_ulp) << f.name;
  }
}

}  // namespace
