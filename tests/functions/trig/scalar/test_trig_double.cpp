// Double-precision sine and cosine functors: exact values of every path and
// its bounds, statuses, symmetry, and the error against MPFR.
#include <gtest/gtest.h>

#include <random>

#include "functions/trig/trig_d_ep.hpp"
#include "trig_test_util.hpp"

namespace {

using namespace trig_test;

const double kHuge = std::ldexp(6381956970095103.0, 797);  // within 4.7e-19 of an odd multiple of pi/2
constexpr uint64_t kPi = 0x400921fb54442d18ull, kPiO2 = 0x3ff921fb54442d18ull, kMax = 0x7fefffffffffffffull;
constexpr uint64_t kOne = 0x3ff0000000000000ull;

struct Case {
  uint64_t x, y;
};

void run(const char* name, Functor<double> f, std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    const double x = f64(c.x);
    double y;
    EXPECT_EQ(f(&x, &y), 0) << name << std::hex << " x=0x" << c.x;
    EXPECT_EQ(bits(y), c.y) << name << std::hex << " x=0x" << c.x;
    double inplace = x;
    f(&inplace, &inplace);
    EXPECT_EQ(bits(inplace), bits(y)) << name << " in place";
  }
}

TEST(DoubleCosine, EpPaths) {
  run("cos_d_ep_gen", scalar::cos_d_ep_gen,
      {{0, kOne}, {1ull << 63, kOne}, {0x3ca0000000000000ull, kOne},
       {0x3ca0000000000001ull, 0x3feffffffffffff0ull},  // moderate path, not correctly rounded
       {bits(0.5), 0x3fec152804b30b96ull}, {kPi, 0xbfeffffffffffff0ull}, {kPiO2, 0x3c91a62633145c06ull},
       {0x4160000000000000ull, 0xbfecdb2c9dca5aa2ull},
       {0x416000003243f6a9ull, 0xbfdba9f45f705471ull},  // last moderate argument
       {0x416000003243f6aaull, 0xbfdba9f45a772bd5ull},  // Cody-Waite by pi/4
       {0x41cfffffffffffffull, 0x3fe92cb4430fba6aull},
       {0x41d0000000000000ull, 0x3fe92cb46a920144ull},  // Payne-Hanek from 2^30
       {bits(1e22), 0x3fe0be2cef01c8f4ull}, {bits(kHuge), 0xbc214ae72e6ba22full},
       {kMax, 0xbfefffe62ecfab75ull}, {kMax | 1ull << 63, 0xbfefffe62ecfab75ull}});
}

TEST(DoubleCosine, LaPaths) {
  run("cos_d_la_gen", scalar::cos_d_la_gen,
      {{0, kOne}, {1ull << 63, kOne}, {1, kOne}, {0x3ca0000000000000ull, kOne},
       {0x4160000000000000ull, 0xbfecdb2c9e19e37full},
       {0x416000003243f6aaull, 0xbfdba9f45a772bd5ull},  // first argument of the large path
       {kPiO2, 0x3c91a62633145c07ull}, {kPi, 0xbff0000000000000ull},
       {bits(1e22), 0x3fe0be2cef01c8f4ull}, {0x41d0000000000000ull, 0x3fe92cb46a920144ull},
       {bits(kHuge), 0xbc214ae72e6ba22full}, {kMax, 0xbfefffe62ecfab75ull},
       {bits(-1e22), 0x3fe0be2cef01c8f4ull}});
}

TEST(DoubleCosine, HaPaths) {
  run("cos_d_ha_gen", scalar::cos_d_ha_gen,
      {{0, kOne}, {1ull << 63, kOne}, {1, kOne},
       {0x4130000000000000ull, 0x3fee33ada92fe2aeull},  // 2^20: Payne-Hanek
       {kPi, 0xbff0000000000000ull}, {kPiO2, 0x3c91a62633145c07ull},
       {bits(1e22), 0x3fe0be2cef01c8f4ull}, {bits(kHuge), 0xbc214ae72e6ba22full},  // normalised by 61 bits
       {kMax, 0xbfefffe62ecfab75ull}, {kMax | 1ull << 63, 0xbfefffe62ecfab75ull}});
}

TEST(DoubleSine, EpPaths) {
  run("sin_d_ep_gen", scalar::sin_d_ep_gen,
      {{0, 0}, {1ull << 63, 1ull << 63}, {0x3c8fffffffffffffull, 0x3c8fffffffffffffull}, {1, 1},
       {bits(0.5), 0x3fdeaee877a76846ull}, {kPiO2, 0x3feffffffffffff0ull}, {kPi, 0x3ca1a62633145c06ull},
       {0x4170000000000000ull, 0xbfe8f22f817e9439ull}, {0x4170000000000001ull, 0xbfe8f22f82f32986ull},
       {0x41cfffffffffffffull, 0xbfe3c12385cbf55dull}, {0x41d0000000000000ull, 0xbfe3c12353728cafull},
       {bits(1e22), 0xbfeb453ab76bf397ull}, {bits(kHuge), kOne}, {kMax, 0x3f7452fc98b34e97ull},
       {bits(-1e22), 0x3feb453ab76bf397ull}});
}

TEST(DoubleSine, LaPaths) {
  run("sin_d_la_gen", scalar::sin_d_la_gen,
      {{0, 0}, {1ull << 63, 1ull << 63}, {bits(1e-300), bits(1e-300)}, {0x800fffffffffffffull, 0x800fffffffffffffull},
       {0x4170000000000000ull, 0xbfe8f22f8433d6efull}, {0x4170000000000001ull, 0xbfe8f22f82f32986ull},
       {kPiO2, kOne}, {kPi, 0x3ca1a62633145c07ull}, {bits(1e22), 0xbfeb453ab76bf397ull},
       {bits(1e300), 0xbfea2c16b010e385ull}, {kMax, 0x3f7452fc98b34e97ull}, {bits(kHuge), kOne},
       {bits(-1e22), 0x3feb453ab76bf397ull}});
}

TEST(DoubleSine, HaPaths) {
  run("sin_d_ha_gen", scalar::sin_d_ha_gen,
      {{0, 0}, {1ull << 63, 1ull << 63}, {1, 1}, {0x8000000000000001ull, 0x8000000000000001ull},
       {0x4130000000000000ull, 0x3fd526ccb2fc8656ull}, {kPi, 0x3ca1a62633145c07ull}, {kPiO2, kOne},
       {bits(1e22), 0xbfeb453ab76bf397ull}, {bits(kHuge), kOne}, {kMax, 0x3f7452fc98b34e97ull},
       {kMax | 1ull << 63, 0xbf7452fc98b34e97ull}});
}

TEST(DoubleSineCosine, InfinityAndNan) {
  const Named<double> fs[] = {{"cos_d_ep_gen", scalar::cos_d_ep_gen}, {"cos_d_la_gen", scalar::cos_d_la_gen},
                              {"cos_d_ha_gen", scalar::cos_d_ha_gen}, {"sin_d_ep_gen", scalar::sin_d_ep_gen},
                              {"sin_d_la_gen", scalar::sin_d_la_gen}, {"sin_d_ha_gen", scalar::sin_d_ha_gen}};
  for (const Named<double>& f : fs) {
    for (uint64_t x : {0x7ff0000000000000ull, 0xfff0000000000000ull, 0x7ff8000000000001ull, 0xfff4000000000000ull}) {
      const double in = f64(x);
      double y;
      const int st = f.f(&in, &y);
      EXPECT_TRUE(std::isnan(y)) << f.name << std::hex << " 0x" << x;
      EXPECT_EQ(st, (x << 1) == 0xffe0000000000000ull ? 1 : 0) << f.name << std::hex << " 0x" << x;
    }
  }
  // The ha functors store one NaN pattern for both infinities.
  for (auto f : {scalar::cos_d_ha_gen, scalar::sin_d_ha_gen}) {
    for (double x : {HUGE_VAL, -HUGE_VAL}) {
      double y;
      f(&x, &y);
      EXPECT_EQ(bits(y), 0xfff8000000000000ull);
    }
  }
}

// The Payne-Hanek path of the ep functors extracts the integer part of Z with
// a shift of 20..51 on every argument it reaches; here the biased exponents
// whose distance from 1052 is a multiple of 25 (m = j/25 - 1, sh = 25), the
// first and last exponents, and the largest significands.
TEST(DoubleSineCosine, EpIntegerShiftStaysInRange) {
  namespace ep = scalar::trig_d_ep;
  std::mt19937_64 gen(3);
  for (uint64_t e = 1053; e <= 2046; ++e) {
    for (int k = 0; k < 24; ++k) {
      const uint64_t frac = k == 0 ? 0 : (k == 1 ? 0xfffffffffffffull : gen() & 0xfffffffffffffull);
      uint32_t w = 0;
      const double a = f64(e << 52 | frac);
      ep::payne_hanek(a, 0, &w);
      ASSERT_GE(w, 20u) << std::hex << bits(a);
      ASSERT_LE(w, 51u) << std::hex << bits(a);
    }
  }
}

TEST(DoubleSineCosine, SymmetryAndErrorAgainstMpfr) {
  struct Row {
    const char* name;
    Functor<double> f;
    bool sine;
    double max_ulp;  // ep: the moderate path's design, about 27 bits
  };
  const Row rows[] = {{"cos_d_la", scalar::cos_d_la_gen, false, 4}, {"cos_d_ha", scalar::cos_d_ha_gen, false, 1},
                      {"sin_d_la", scalar::sin_d_la_gen, true, 4}, {"sin_d_ha", scalar::sin_d_ha_gen, true, 1}};
  std::mt19937_64 gen(11);
  for (int i = 0; i < 40000; ++i) {
    // Half the inputs of any magnitude, half between 2^-4 and 2^40.
    const uint64_t u = i % 2 ? gen() & 0x7fefffffffffffffull : (0x3fb0000000000000ull + gen() % 0x02c0000000000000ull);
    const double x = f64(u), mx = -x;
    for (const Row& r : rows) {
      double y, my;
      r.f(&x, &y);
      r.f(&mx, &my);
      ASSERT_EQ(bits(y) ^ (r.sine ? 1ull << 63 : 0), bits(my)) << r.name << std::hex << " 0x" << u;
      ASSERT_LE(ulp_error(r.sine, x, y, 52, -1022), r.max_ulp) << r.name << std::hex << " 0x" << u;
    }
    for (bool sine : {false, true}) {
      double y;
      (sine ? scalar::sin_d_ep_gen : scalar::cos_d_ep_gen)(&x, &y);
      ASSERT_LE(std::fabs(y - reference(sine, x)), 0x1p-26) << (sine ? "sin" : "cos") << std::hex << " 0x" << u;
    }
  }
}

}  // namespace
