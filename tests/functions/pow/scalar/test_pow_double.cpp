// Double-precision power functors: the special-value table of the careful
// path for all six, bit-exact values of the main paths and the careful path,
// and an MPFR sweep.
#include <gtest/gtest.h>

#include <random>

#include "functions/pow/scalar/pow_scalar.hpp"
#include "pow_test_util.hpp"

namespace scalar = veld::crux::vm::detail::gpu::zanth::scalar;
using namespace pow_test;

namespace {

using Fn = int (*)(const double*, const double*, double*);
struct Functor {
  const char* name;
  Fn fn;
};
const Functor kEpGen{"pow_d_ep_gen", scalar::pow_d_ep_gen};
const Functor kEpNolut{"pow_d_ep_nolut", scalar::pow_d_ep_nolut};
const Functor kLaGen{"pow_d_la_gen", scalar::pow_d_la_gen};
const Functor kLaNolut{"pow_d_la_nolut", scalar::pow_d_la_nolut};
const Functor kHaGen{"pow_d_ha_gen", scalar::pow_d_ha_gen};
const Functor kHaNolut{"pow_d_ha_nolut", scalar::pow_d_ha_nolut};
const Functor kAll[] = {kEpGen, kEpNolut, kLaGen, kLaNolut, kHaGen, kHaNolut};

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kDenorm = std::numeric_limits<double>::denorm_min();
constexpr uint64_t kAnyNan = 0x7FF8000000000000ull;

struct Value {
  double a, b;
  uint64_t y;
  int status;
};

void expect_values(const Functor& f, std::initializer_list<Value> values) {
  for (const Value& v : values) {
    double y = 0;
    const int st = f.fn(&v.a, &v.b, &y);
    if (v.y == kAnyNan)
      EXPECT_TRUE(std::isnan(y)) << f.name << " (" << v.a << ", " << v.b << ") = " << y;
    else
      EXPECT_EQ(dbits(y), v.y) << f.name << " (" << v.a << ", " << v.b << ") = " << y;
    EXPECT_EQ(st, v.status) << f.name << " (" << v.a << ", " << v.b << ")";
  }
}

uint64_t B(double x) { return dbits(x); }
const uint64_t kPInf = B(kInf), kNInf = B(-kInf), kPZero = 0, kNZero = 0x8000000000000000ull, kOne = B(1.0);

TEST(PowDouble, SpecialValuesAndCarefulPathOfEveryFunctor) {
  for (const Functor& f : kAll) {
    expect_values(f, {
        {kNan, 0.0, kOne, 0}, {-kInf, -0.0, kOne, 0}, {1.0, kNan, kOne, 0}, {1.0, -kInf, kOne, 0},
        {kNan, 2.0, kAnyNan, 0}, {2.0, kNan, kAnyNan, 0}, {-1.0, kNan, kAnyNan, 0},
        {0.0, -3.0, kPInf, 1}, {-0.0, -3.0, kNInf, 1}, {-0.0, -2.0, kPInf, 1}, {-0.0, -kInf, kPInf, 1},
        {-0.0, 3.0, kNZero, 0}, {-0.0, 2.0, kPZero, 0}, {-0.0, kInf, kPZero, 0},
        {-1.0, kInf, kOne, 0}, {-1.0, -kInf, kOne, 0}, {0.5, -kInf, kPInf, 0}, {2.0, -kInf, kPZero, 0},
        {0.5, kInf, kPZero, 0}, {2.0, kInf, kPInf, 0}, {-kInf, -3.0, kNZero, 0}, {-kInf, -2.0, kPZero, 0},
        {-kInf, 3.0, kNInf, 0}, {-kInf, 2.0, kPInf, 0}, {kInf, -1.0, kPZero, 0}, {kInf, 0.5, kPInf, 0},
        {-8.0, 1.0 / 3.0, kAnyNan, 1}, {-1.0, 0.5, kAnyNan, 1}, {-2.0, 1e-310, kAnyNan, 1},
        {-2.0, 3.0, B(-8.0), 0}, {-2.0, 2.0, B(4.0), 0}, {-1.0, 3.0, B(-1.0), 0}, {-1.0, 0x1p60, kOne, 0},
        {-1.0, 0x1p52 + 1, B(-1.0), 0},
        {2.0, 1024.0, kPInf, 4}, {2.0, 2047.0, kPInf, 4}, {10.0, 400.0, kPInf, 4}, {2.0, 2048.0, kPInf, 4},
        {2.0, 4096.0, kPInf, 4}, {1e300, 1e300, kPInf, 4}, {-2.0, 1025.0, kNInf, 4}, {-2.0, 0x1p53, kPInf, 4},
        {2.0, 1500.0, kPInf, 4}, {10.0, 309.0, kPInf, 4}, {0.5, -2048.0, kPInf, 4},
        {10.0, 308.0, B(1e308), 0}, {2.0, -2048.0, kPZero, 0},
        {2.0, -1030.0, B(0x1p-1030), 0}, {2.0, -1074.0, B(kDenorm), 0}, {2.0, -1075.0, kPZero, 0},
        {-2.0, -1075.0, kNZero, 0}, {2.0, -1100.0, kPZero, 0}, {10.0, -320.0, B(1e-320), 0},
        {kDenorm, 0.5, B(2.2227587494850775e-162), 0}, {1e-310, 1.0, B(1e-310), 0},
        {kDenorm, -0.25, B(6.707394273891462e+80), 0}, {1.5, 0x1p-70, kOne, 0},
        {kDenorm, 0.5, B(0x1p-537), 0},
    });
  }
}

TEST(PowDouble, MainPathValues) {
  // Exact powers of two on both la main paths.
  for (const Functor& f : {kLaGen, kLaNolut})
    for (int k = -1022; k <= 1023; k += 7) {
      const double a = 2.0, b = k;
      double y;
      EXPECT_EQ(f.fn(&a, &b, &y), 0);
      ASSERT_EQ(y, std::ldexp(1.0, k)) << f.name << " " << k;
    }
  expect_values(kEpGen, {{2.0, 3.0, B(7.999999942715841), 0}, {5.0, 0.0, kOne, 0}, {1.0, 7.5, kOne, 0}});
  expect_values(kEpNolut, {{2.0, 3.0, B(8.0), 0}, {5.0, 0.0, kOne, 0}, {1.0, 7.5, kOne, 0}});
  expect_values(kLaGen, {{2.0, 1023.5, B(1.2711610061536464e+308), 0}, {2.0, 1024.0, kPInf, 4}});
  for (const Functor& f : {kHaGen, kHaNolut})
    expect_values(f, {{2.0, 3.0, B(8.0), 0}, {2.0, 0.5, B(1.4142135623730951), 0}, {10.0, -2.0, B(0.01), 0},
                      {1.5, 2.5, B(2.7556759606310752), 0}, {5.0, -0.0, kOne, 0}, {1.0, 3.25, kOne, 0},
                      {2.0, 1000.0, B(0x1p1000), 0}});
  expect_values(kHaGen, {{0.3, 7.1, B(0.00019389245452861218), 0}, {10.0, -307.0, B(1e-307), 0}});
  expect_values(kHaNolut, {{10.0, -307.0, B(1.0000000000000001e-307), 0}, {2.0, 1021.0, B(0x1p1021), 0},
                           {2.0, 1022.0, B(0x1p1022), 0}, {2.0, -1022.0, B(0x1p-1022), 0}});
  const double a = 1.0 + 0x1p-52, b = 1e17;
  double g, n;
  scalar::pow_d_ha_gen(&a, &b, &g);
  scalar::pow_d_ha_nolut(&a, &b, &n);
  EXPECT_EQ(B(g), B(n));
}

TEST(PowDouble, NanOperandOrder) {
  const double a = dfrom(0x7FF8000000000001ull), b = dfrom(0xFFF8000000000002ull);
  for (const Functor& f : kAll) {
    double y;
    EXPECT_EQ(f.fn(&a, &b, &y), 0);
    EXPECT_TRUE(std::isnan(y)) << f.name;
  }
}

// Ordinary operands against MPFR: ha within 1 ulp, la within 4; ep gen
// within 1.5e-8 relative, ep nolut (the la main path) within 4 ulp.
TEST(PowDouble, SweepAgainstMpfr) {
  std::mt19937_64 rng(18);
  std::uniform_real_distribution<double> base(-60.0, 60.0), expo(-15.0, 15.0);
  struct Bound {
    Functor f;
    double ulp;
  };
  const Bound bounds[] = {{kEpGen, 1.5e-8 * 9007199254740992.0}, {kEpNolut, 4.0}, {kLaGen, 4.0},
                          {kLaNolut, 4.0}, {kHaGen, 1.0}, {kHaNolut, 1.0}};
  for (int i = 0; i < 20000; ++i) {
    double a = std::exp2(base(rng)), b = expo(rng);
    if (i % 4 == 0) {
      a = -a;
      b = std::nearbyint(b);
    }
    if (i % 16 == 1) b = std::ldexp(b, 40);  // large exponents, results near the limits
    for (const Bound& bd : bounds) {
      double y;
      bd.f.fn(&a, &b, &y);
      const double exact = pow_ref(a, b);
      if (std::isinf(exact) || std::fabs(exact) < 2.2250738585072014e-308) continue;
      const double e = ulp_error(a, b, y, 53, -1022);
      ASSERT_LE(e, bd.ulp) << bd.f.name << " (" << a << ", " << b << ") = " << y;
    }
  }
}

}  // namespace
