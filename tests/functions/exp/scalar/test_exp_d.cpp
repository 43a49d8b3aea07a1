// Double-precision exponential functors: exact values, band limits and an
// MPFR sweep.
#include <gtest/gtest.h>

#include <random>

#include "exp_reference.hpp"
#include "functions/exp/scalar/exp_scalar.hpp"

namespace scalar = veld::crux::vm::detail::gpu::zanth::scalar;
using namespace exp_test;

namespace {

using Fn = int (*)(const double*, double*);

enum Acc : unsigned { EP = 1, LA = 2, HA = 4, ALL = 7, LAHA = 6 };

struct Functor {
  const char* name;
  Fn fn;
  Acc acc;
  double max_ulp;
};

// ep: at least 26 correct bits; la: 4 ulp; ha: 1 ulp.
const Functor kFunctors[] = {
    {"exp_d_ep_gen", scalar::exp_d_ep_gen, EP, 67108864.0},
    {"exp_d_la_gen", scalar::exp_d_la_gen, LA, 4.0},
    {"exp_d_la_nolut", scalar::exp_d_la_nolut, LA, 4.0},
    {"exp_d_ha_gen", scalar::exp_d_ha_gen, HA, 1.0},
};

// What a result must be: an exact pattern, or only its class.
enum Kind { EXACT, NORMAL, SUBNORMAL };

struct Case {
  unsigned acc;
  uint64_t x;
  Kind kind;
  uint64_t y;
  int status;
};

const Case kCases[] = {
    {EP, 0x0000000000000000, EXACT, 0x3FEFFFFFFFF4E06D, 0},  // constant term of "ep"
    {EP, 0x8000000000000000, EXACT, 0x3FEFFFFFFFF4E06D, 0},
    {LAHA, 0x0000000000000000, EXACT, 0x3FF0000000000000, 0},
    {LAHA, 0x8000000000000000, EXACT, 0x3FF0000000000000, 0},
    {EP, 0x3FF0000000000000, EXACT, 0x4005BF0A8B906931, 0},  // x = 1
    {LAHA, 0x3FF0000000000000, EXACT, 0x4005BF0A8B145769, 0},
    {LA, 0x3FE0000000000000, EXACT, 0x3FFA61298E1E069D, 0},  // x = 0.5
    {HA, 0x3FE0000000000000, EXACT, 0x3FFA61298E1E069C, 0},
    {EP, 0x4086280000000000, EXACT, 0x7FDD422D2AF06900, 0},  // x = 709, large-argument path
    {LAHA, 0x4086280000000000, EXACT, 0x7FDD422D2BE5DC9B, 0},
    // Overflow band starts.
    {EP, 0x40862E42FEFA3CB6, NORMAL, 0, 0},
    {EP, 0x40862E42FEFA3CB7, EXACT, 0x7FF0000000000000, 4},
    {LAHA, 0x40862E42FEFA39EF, NORMAL, 0, 0},
    {LAHA, 0x40862E42FEFA39F0, EXACT, 0x7FF0000000000000, 4},
    {ALL, 0x4087912700000000, EXACT, 0x7FF0000000000000, 4},  // saturation
    {ALL, 0x7FEFFFFFFFFFFFFF, EXACT, 0x7FF0000000000000, 4},
    {ALL, 0x7FF0000000000000, EXACT, 0x7FF0000000000000, 4},  // +inf
    // Subnormal band starts.
    {EP, 0xC086232BDD7ABA0A, NORMAL, 0, 0},
    {EP, 0xC086232BDD7ABA0B, SUBNORMAL, 0, 8},
    {LAHA, 0xC086232BDD7ABCD2, NORMAL, 0, 0},
    {LAHA, 0xC086232BDD7ABCD3, SUBNORMAL, 0, 8},
    // Zero band starts.
    {EP, 0xC0874910D52D2D89, SUBNORMAL, 0, 8},
    {EP, 0xC0874910D52D2D8A, EXACT, 0, 8},
    {LAHA, 0xC0874910D52D3051, SUBNORMAL, 0, 8},
    {LAHA, 0xC0874910D52D3052, EXACT, 0, 8},
    {ALL, 0xC087912700000000, EXACT, 0, 8},
    {ALL, 0xFFEFFFFFFFFFFFFF, EXACT, 0, 8},
    {ALL, 0xFFF0000000000000, EXACT, 0, 8},  // -inf
};

TEST(ExpScalarDouble, ExactValuesAndBands) {
  for (const Functor& f : kFunctors) {
    for (const Case& c : kCases) {
      if (!(c.acc & f.acc)) continue;
      const double x = f64(c.x);
      double y = -1.0;
      const int st = f.fn(&x, &y);
      const uint64_t got = bits(y);
      switch (c.kind) {
        case EXACT:
          EXPECT_EQ(got, c.y) << f.name << " x=0x" << std::hex << c.x;
          break;
        case NORMAL:
          EXPECT_EQ(std::fpclassify(y), FP_NORMAL) << f.name << " x=0x" << std::hex << c.x;
          break;
        case SUBNORMAL:
          EXPECT_EQ(std::fpclassify(y), FP_SUBNORMAL) << f.name << " x=0x" << std::hex << c.x;
          break;
      }
      EXPECT_EQ(st, c.status) << f.name << " x=0x" << std::hex << c.x;
    }
  }
}

TEST(ExpScalarDouble, NaNIsQuietedWithoutStatus) {
  for (const Functor& f : kFunctors) {
    for (uint64_t nan : {0x7FF8000000000000ull, 0xFFF8000000000001ull, 0x7FF4000000000000ull}) {
      const double x = f64(nan);
      double y = 0.0;
      EXPECT_EQ(f.fn(&x, &y), 0) << f.name;
      EXPECT_TRUE(std::isnan(y)) << f.name;
    }
  }
}

TEST(ExpScalarDouble, TableVariantsAgree) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> dist(-760.0, 760.0);
  for (int i = 0; i < 20000; ++i) {
    const double x = dist(rng);
    double a = 0, b = 0;
    ASSERT_EQ(scalar::exp_d_la_gen(&x, &a), scalar::exp_d_la_nolut(&x, &b));
    ASSERT_EQ(bits(a), bits(b)) << x;
  }
}

TEST(ExpScalarDouble, SweepAgainstMpfr) {
  std::mt19937_64 rng(2024);
  std::uniform_real_distribution<double> dist(-745.0, 709.78);
  Ulp ulp(53, -1022, 1023);
  for (const Functor& f : kFunctors) {
    double worst = 0.0, worst_x = 0.0;
    for (int i = 0; i < 4000; ++i) {
      double x = dist(rng);
      if (i % 4 == 0) x = std::ldexp(x / 745.0, -static_cast<int>(rng() % 60));
      double y = 0;
      f.fn(&x, &y);
      mpfr_set_d(ulp.ref(), x, MPFR_RNDN);
      mpfr_exp(ulp.ref(), ulp.ref(), MPFR_RNDN);
      const double e = ulp.error(y);
      if (e > worst) worst = e, worst_x = x;
    }
    std::printf("%s: max error %.3f ulp at x = %a\n", f.name, worst, worst_x);
    EXPECT_LE(worst, f.max_ulp) << f.name;
  }
}

}  // namespace
