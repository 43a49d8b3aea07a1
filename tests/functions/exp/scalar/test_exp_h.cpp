// Half-precision exponential functors: exact values and an exhaustive run
// against MPFR.
#include <gtest/gtest.h>

#include "exp_reference.hpp"
#include "functions/exp/scalar/exp_scalar.hpp"

namespace scalar = veld::crux::vm::detail::gpu::zanth::scalar;
using namespace exp_test;

namespace {

using Fn = int (*)(const sycl::half*, sycl::half*);

sycl::half h16(uint16_t u) { return bitcast<sycl::half>(u); }
uint16_t bits16(sycl::half h) { return bitcast<uint16_t>(h); }

struct Functor {
  const char* name;
  Fn fn;
  bool ha;
  double max_ulp;
};

const Functor kFunctors[] = {
    {"exp_h_ep_gen", scalar::exp_h_ep_gen, false, 2.0},
    {"exp_h_la_gen", scalar::exp_h_la_gen, false, 2.0},
    {"exp_h_ha_gen", scalar::exp_h_ha_gen, true, 1.0},
};

struct Case {
  uint16_t x;
  uint16_t y;     // "ep" and "la"
  uint16_t y_ha;  // "ha"
};

const Case kCases[] = {
    {0x0000, 0x3C00, 0x3C00}, {0x8000, 0x3C00, 0x3C00},  // +-0 -> 1
    {0x0001, 0x3C00, 0x3C00}, {0x8001, 0x3C00, 0x3C00},  // subnormal arguments
    {0x3C00, 0x4170, 0x4170},                            // 1 -> 2.71875
    {0xBC00, 0x35E3, 0x35E3},                            // -1
    {0x1000, 0x3C00, 0x3C01},                            // 2^-11
    {0x9000, 0x3BFF, 0x3BFF},                            // -2^-11
    {0x498B, 0x7BF7, 0x7BF7},                            // largest finite result
    {0x498C, 0x7C00, 0x7C00}, {0x4A00, 0x7C00, 0x7C00},  // overflow, silently
    {0x7BFF, 0x7C00, 0x7C00}, {0x7C00, 0x7C00, 0x7C00},
    {0xC8DA, 0x0401, 0x0401},                            // smallest normal result
    {0xC8DB, 0x03F9, 0x03F9},                            // first subnormal result
    {0xCC55, 0x0001, 0x0001},                            // smallest subnormal
    {0xCC56, 0x0000, 0x0000}, {0xFBFF, 0x0000, 0x0000}, {0xFC00, 0x0000, 0x0000},
};

TEST(ExpScalarHalf, ExactValuesWithoutStatus) {
  for (const Functor& f : kFunctors) {
    for (const Case& c : kCases) {
      const sycl::half x = h16(c.x);
      sycl::half y = h16(0xFFFF);
      EXPECT_EQ(f.fn(&x, &y), 0) << f.name;
      EXPECT_EQ(bits16(y), f.ha ? c.y_ha : c.y) << f.name << " x=0x" << std::hex << c.x;
    }
  }
}

TEST(ExpScalarHalf, NaNGivesQuietNaN) {
  for (const Functor& f : kFunctors) {
    for (uint16_t nan : {0x7E00, 0xFE01, 0x7D00, 0xFC01}) {
      const sycl::half x = h16(nan);
      sycl::half y = h16(0);
      EXPECT_EQ(f.fn(&x, &y), 0) << f.name;
      EXPECT_EQ(bits16(y) & 0x7C00, 0x7C00) << f.name;
      EXPECT_NE(bits16(y) & 0x0200, 0) << f.name << " not a quiet NaN: 0x" << std::hex << bits16(y);
    }
  }
}

// Every half argument.
TEST(ExpScalarHalf, ExhaustiveAgainstMpfr) {
  Ulp ulp(11, -14, 15);
  for (const Functor& f : kFunctors) {
    double worst = 0.0;
    uint16_t worst_x = 0;
    for (uint32_t i = 0; i < 0x10000; ++i) {
      const sycl::half x = h16(static_cast<uint16_t>(i));
      if ((i & 0x7C00) == 0x7C00) continue;  // inf and NaN are tested above
      sycl::half y;
      ASSERT_EQ(f.fn(&x, &y), 0);
      mpfr_set_flt(ulp.ref(), static_cast<float>(x), MPFR_RNDN);
      mpfr_exp(ulp.ref(), ulp.ref(), MPFR_RNDN);
      const double e = ulp.error(static_cast<float>(y));
      if (e > worst) worst = e, worst_x = static_cast<uint16_t>(i);
    }
    std::printf("%s: max error %.3f ulp at x = 0x%04X\n", f.name, worst, worst_x);
    EXPECT_LE(worst, f.max_ulp) << f.name;
  }
}

TEST(ExpScalarHalf, EpAndLaAgreeEverywhere) {
  for (uint32_t i = 0; i < 0x10000; ++i) {
    const sycl::half x = h16(static_cast<uint16_t>(i));
    sycl::half a, b;
    scalar::exp_h_ep_gen(&x, &a);
    scalar::exp_h_la_gen(&x, &b);
    ASSERT_EQ(bits16(a), bits16(b)) << std::hex << i;
  }
}

}  // namespace
