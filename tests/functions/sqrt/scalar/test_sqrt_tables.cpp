// The seed table of the complex float square root reproduces the sample rows
// of its rule (tools/sqrt/gen_sqrt_tables.py writes it), and the software
// double square root built on it gives its special values and sample roots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "functions/sqrt/scalar/sqrt_c_body.hpp"
#include "sqrt_test_util.hpp"

namespace impl = veld::crux::vm::detail::gpu::zanth::scalar::impl;
using namespace sqrt_test;

TEST(SqrtSeedTable, SampleRowsAndConstants) {
  struct row {
    int index;
    double value;
  };
  const row rows[] = {
      {0, 1.0},           {1, 0.998046875},   {255, 0.7080078125},        {256, 0.70703125},
      {257, 0.70556640625}, {511, 0.50048828125}, {512, 1.6069380442589903e+60}, {513, 0.0},
      {514, 0.5},         {515, 1.0},         {516, 2.0},                 {517, 134217729.0},
  };
  for (const auto& r : rows) EXPECT_EQ(impl::_trxdSqrtHATab[r.index].w, bits64(r.value)) << r.index;
  EXPECT_EQ(impl::_trxdSqrtHATab[512].w, 0x4C70000000000000ull);
  EXPECT_EQ(impl::_trxdSqrtHATab[517].w, 0x41A0000002000000ull);
  EXPECT_EQ(sizeof(impl::_trxdSqrtHATab), 518 * 8u);
}

// Every seed has at most 11 significant bits and lies within half a unit of
// its 11th bit of the reciprocal square root at the lower end of its bin.
TEST(SqrtSeedTable, SeedsFollowTheRule) {
  for (int i = 0; i < 512; ++i) {
    const double s = impl::tab(i);
    EXPECT_EQ(bits64(s) & ((1ull << 42) - 1), 0u) << i;
    const double lower = (i < 256 ? 1.0 : 2.0) * (1.0 + (i % 256) / 256.0);
    const double exact = 1.0 / std::sqrt(lower);
    const double unit = s == 1.0 ? 0x1p-10 : 0x1p-11;
    EXPECT_LE(std::fabs(s - exact), unit / 2) << i;
  }
}

TEST(SqrtSoftwareDouble, SpecialValuesAndSamples) {
  struct row {
    double in, out;
  };
  const double nan = std::nan("");
  const double inf = INFINITY;
  const row rows[] = {
      {0.0, 0.0},       {-0.0, -0.0}, {inf, inf},
      {-inf, nan},      {-1.0, nan},  {nan, nan},
      {4.9406564584124654e-324, 2.2227587494850775e-162},
      {4.0, 2.0},       {2.0, 1.4142135623730951},
  };
  for (const auto& r : rows) EXPECT_TRUE(same(impl::sqrt_scalar(r.in), r.out)) << r.in;
  // -inf and negative finite give the quiet NaN 0x7FF8000000000000.
  EXPECT_EQ(bits64(impl::sqrt_scalar(-inf)), 0x7FF8000000000000ull);
  EXPECT_EQ(bits64(impl::sqrt_scalar(-2.0)), 0x7FF8000000000000ull);
}

// Not correctly rounded, but within one ulp over the whole range, subnormals included.
TEST(SqrtSoftwareDouble, WithinOneUlpOfTheRoot) {
  std::mt19937_64 gen(7);
  for (int i = 0; i < 1 << 18; ++i) {
    const double x = f64(gen() & 0x7FEFFFFFFFFFFFFFull);
    const double r = impl::sqrt_scalar(x);
    const double ref = std::sqrt(x);
    const double diff = std::fabs(r - ref) / (std::nextafter(ref, INFINITY) - ref);
    ASSERT_LE(diff, 1.0) << x;
  }
}
