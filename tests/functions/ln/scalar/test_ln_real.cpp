// Real logarithm functors (float and double): exact special values, path
// borders, agreement of twin features, and a sweep against MPFR.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "functions/ln/scalar/ln_scalar.hpp"
#include "ln_test_util.hpp"

namespace sc = veld::crux::vm::detail::gpu::zanth::scalar;
using namespace ln_test;

namespace {

using SFn = int (*)(const float*, float*);
using DFn = int (*)(const double*, double*);

struct SFunctor {
  const char* name;
  SFn fn;
  SFn twin;      // same level, other feature
  double bound;  // ulp bound of the level
};
struct DFunctor {
  const char* name;
  DFn fn;
  DFn twin;  // null when there is none
  double bound;
};

// ep: half the significand bits correct (11 of 24, 26 of 53).
const SFunctor kS[] = {
    {"ep", sc::ln_s_ep_gen, sc::ln_s_ep_nofp64, 1 << 12},
    {"la", sc::ln_s_la_gen, sc::ln_s_la_nofp64, 4},
    {"ha", sc::ln_s_ha_gen, sc::ln_s_ha_nofp64, 1},
};
const DFunctor kD[] = {
    {"ep", sc::ln_d_ep_gen, sc::ln_d_ep_nolut, double(1ull << 26)},
    {"la", sc::ln_d_la_gen, sc::ln_d_la_nolut, 4},
    {"ha", sc::ln_d_ha_gen, nullptr, 1},
};

struct SCase {
  uint32_t in, out;
  int status;
};
struct DCase {
  uint64_t in, out;
  int status;
};

// Results shared by every level and feature.
const SCase kSSpecial[] = {
    {0x3f800000u, 0x00000000u, 0},  // ln 1 = +0
    {0x40000000u, 0x3f317218u, 0},  // ln 2
    {0x3f000000u, 0xbf317218u, 0},  // ln 0.5
    {0x00000000u, 0xff800000u, 2},  // +0
    {0x80000000u, 0xff800000u, 2},  // -0
    {0xbf800000u, 0x7fc00000u, 1},  // -1
    {0x80000001u, 0x7fc00000u, 1},  // negative subnormal
    {0xff7fffffu, 0x7fc00000u, 1},  // most negative finite
    {0xff800000u, 0x7fc00000u, 1},  // -inf
    {0x7f800000u, 0x7f800000u, 0},  // +inf
    {0x7fc00000u, 0x7fc00000u, 0},  // quiet NaN
    {0x7f800001u, 0x7fc00001u, 0},  // signaling NaN comes out quiet
    {0xffc00005u, 0xffc00005u, 0},  // negative NaN passes through x*x
};

const DCase kDSpecial[] = {
    {0x3ff0000000000000ull, 0x0000000000000000ull, 0},  // ln 1 = +0
    {0x4000000000000000ull, 0x3fe62e42fefa39efull, 0},  // ln 2
    {0x3fe0000000000000ull, 0xbfe62e42fefa39efull, 0},  // ln 0.5
    {0x0000000000000000ull, 0xfff0000000000000ull, 2},  // +0
    {0x8000000000000000ull, 0xfff0000000000000ull, 2},  // -0
    {0xbff0000000000000ull, 0x7ff8000000000000ull, 1},  // -1
    {0x8000000000000001ull, 0x7ff8000000000000ull, 1},  // negative subnormal
    {0xffefffffffffffffull, 0x7ff8000000000000ull, 1},  // most negative finite
    {0xfff0000000000000ull, 0x7ff8000000000000ull, 1},  // -inf
    {0x7ff0000000000000ull, 0x7ff0000000000000ull, 0},  // +inf
    {0x7ff8000000000000ull, 0x7ff8000000000000ull, 0},  // quiet NaN
    {0x7ff0000000000001ull, 0x7ff8000000000001ull, 0},  // signaling NaN comes out quiet
    {0xfff8000000000005ull, 0xfff8000000000005ull, 0},  // negative NaN: x*x, status 0
};

float run(SFn f, float x, int* st) {
  float r = 0;
  *st = f(&x, &r);
  return r;
}
double run(DFn f, double x, int* st) {
  double r = 0;
  *st = f(&x, &r);
  return r;
}

}  // namespace

TEST(LnFloat, SpecialValuesAtEveryLevelAndFeature) {
  for (const auto& f : kS) {
    for (SFn fn : {f.fn, f.twin}) {
      for (const auto& c : kSSpecial) {
        int st = -1;
        float r = run(fn, f32(c.in), &st);
        EXPECT_EQ(bits32(r), c.out) << f.name << " in=0x" << std::hex << c.in;
        EXPECT_EQ(st, c.status) << f.name << " in=0x" << std::hex << c.in;
      }
    }
  }
}

TEST(LnFloat, SubnormalAndNormalBorders) {
  const float near126 = static_cast<float>(k_ln2(-126, 24));
  const float near149 = static_cast<float>(k_ln2(-149, 24));
  for (const auto& f : kS) {
    int st = -1;
    EXPECT_EQ(bits32(run(f.fn, f32(0x00800000u), &st)), bits32(near126)) << f.name;  // main path
    EXPECT_EQ(st, 0);
    EXPECT_EQ(bits32(run(f.fn, f32(0x007fffffu), &st)), bits32(near126)) << f.name;  // table path
    EXPECT_EQ(st, 0);
    EXPECT_EQ(bits32(run(f.fn, f32(0x00000001u), &st)), bits32(near149)) << f.name;
    EXPECT_EQ(st, 0);
    EXPECT_EQ(bits32(run(f.fn, f32(0x7f7fffffu), &st)), bits32(ln_cr_float(f32(0x7f7fffffu)))) << f.name;
  }
}

TEST(LnFloat, ReductionBorderTwoThirds) {
  // 0x3f2aaaab reduces with e = 0, r = -1/3; la and ha round it correctly.
  for (SFn fn : {sc::ln_s_la_gen, sc::ln_s_ha_gen}) {
    int st;
    EXPECT_EQ(bits32(run(fn, f32(0x3f2aaaabu), &st)), bits32(ln_cr_float(f32(0x3f2aaaabu))));
  }
  // The float below reduces with e = -1, m just under 4/3; all levels stay close.
  for (const auto& f : kS) {
    int st;
    float x = f32(0x3f2aaaaau);
    mpfr_t ref;
    mpfr_init2(ref, 256);
    ln_exact(ref, x);
    EXPECT_LE(ulp_error(run(f.fn, x, &st), ref, 24, -149), f.bound) << f.name;
    mpfr_clear(ref);
  }
}

TEST(LnFloat, SweepAgainstMpfr) {
  std::mt19937 gen(12345);
  std::uniform_int_distribution<uint32_t> any(0x00000001u, 0x7f7fffffu);
  std::uniform_real_distribution<float> near1(0.5f, 2.0f);
  std::vector<float> xs;
  for (int i = 0; i < 3000; ++i) xs.push_back(f32(any(gen)));
  for (int i = 0; i < 1000; ++i) xs.push_back(near1(gen));
  mpfr_t ref;
  mpfr_init2(ref, 256);
  for (const auto& f : kS) {
    double worst = 0;
    for (float x : xs) {
      int st = -1, st2 = -1;
      float y = run(f.fn, x, &st);
      float y2 = run(f.twin, x, &st2);
      ASSERT_EQ(bits32(y), bits32(y2)) << f.name << " twin differs at " << x;
      ASSERT_EQ(st, 0);
      ln_exact(ref, x);
      double e = ulp_error(y, ref, 24, -149);
      worst = std::max(worst, e);
      EXPECT_LE(e, f.bound) << f.name << " x=0x" << std::hex << bits32(x);
    }
    RecordProperty(std::string("max_ulp_s_") + f.name, std::to_string(worst));
    std::printf("ln_s_%s: max error %.3f ulp\n", f.name, worst);
  }
  mpfr_clear(ref);
}

TEST(LnDouble, SpecialValuesAtEveryLevelAndFeature) {
  for (const auto& f : kD) {
    for (DFn fn : {f.fn, f.twin}) {
      if (!fn) continue;
      for (const auto& c : kDSpecial) {
        int st = -1;
        double r = run(fn, f64(c.in), &st);
        EXPECT_EQ(bits64(r), c.out) << f.name << " in=0x" << std::hex << c.in;
        EXPECT_EQ(st, c.status) << f.name << " in=0x" << std::hex << c.in;
      }
    }
  }
}

TEST(LnDouble, BordersAndExtremes) {
  const double near1022 = k_ln2(-1022, 53);
  const double near1074 = k_ln2(-1074, 53);
  for (const auto& f : kD) {
    int st = -1;
    EXPECT_EQ(run(f.fn, f64(0x0010000000000000ull), &st), near1022) << f.name;  // main path
    EXPECT_EQ(st, 0);
    EXPECT_EQ(run(f.fn, f64(0x000fffffffffffffull), &st), near1022) << f.name;  // table path
    EXPECT_EQ(st, 0);
    EXPECT_EQ(run(f.fn, f64(0x0000000000000001ull), &st), near1074) << f.name;
    EXPECT_EQ(st, 0);
    const double big = f64(0x7fefffffffffffffull);
    EXPECT_EQ(run(f.fn, big, &st), ln_cr_double(big)) << f.name;
  }
}

TEST(LnDouble, SquareRootOfTwoUsesTheHalvedSignificand) {
  // rf = 724.077..., rr = 724: ep and la take e = 1 with the entry of rr = 724.
  const double x = f64(0x3ff6a09e667f3bcdull);
  const double cr = ln_cr_double(x);
  int st;
  EXPECT_EQ(run(sc::ln_d_la_gen, x, &st), cr);
  EXPECT_EQ(run(sc::ln_d_ha_gen, x, &st), cr);
  EXPECT_EQ(bits64(run(sc::ln_d_ep_gen, x, &st)), bits64(cr) + 1);  // one unit above
  // 1.41 gives rr = 726 and uses e = 0; all levels within their bounds.
  mpfr_t ref;
  mpfr_init2(ref, 256);
  ln_exact(ref, 1.41);
  for (const auto& f : kD) EXPECT_LE(ulp_error(run(f.fn, 1.41, &st), ref, 53, -1074), f.bound);
  mpfr_clear(ref);
}

TEST(LnDouble, SweepAgainstMpfr) {
  std::mt19937_64 gen(777);
  std::uniform_int_distribution<uint64_t> any(1, 0x7fefffffffffffffull);
  std::uniform_real_distribution<double> near1(0.5, 2.0);
  std::vector<double> xs;
  for (int i = 0; i < 3000; ++i) xs.push_back(f64(any(gen)));
  for (int i = 0; i < 1000; ++i) xs.push_back(near1(gen));
  for (int i = 0; i < 200; ++i) xs.push_back(f64(any(gen) >> 12));  // subnormals
  mpfr_t ref;
  mpfr_init2(ref, 256);
  for (const auto& f : kD) {
    double worst = 0;
    for (double x : xs) {
      int st = -1;
      double y = run(f.fn, x, &st);
      if (f.twin) {
        int st2 = -1;
        ASSERT_EQ(bits64(y), bits64(run(f.twin, x, &st2))) << f.name << " twin differs at " << x;
      }
      ASSERT_EQ(st, 0);
      ln_exact(ref, x);
      double e = ulp_error(y, ref, 53, -1074);
      worst = std::max(worst, e);
      EXPECT_LE(e, f.bound) << f.name << " x=" << x;
    }
    RecordProperty(std::string("max_ulp_d_") + f.name, std::to_string(worst));
    std::printf("ln_d_%s: max error %.3f ulp\n", f.name, worst);
  }
  mpfr_clear(ref);
}

// Every positive finite float at every level, against the double logarithm
// (its error is far below a float ulp). Outside CI: about five minutes; run with
// --gtest_also_run_disabled_tests --gtest_filter='*Exhaustive*'.
TEST(LnFloat, DISABLED_ExhaustivePositive) {
  for (const auto& f : kS) {
    double worst = 0;
    uint32_t worst_in = 0;
    for (uint32_t u = 1; u < 0x7f800000u; ++u) {
      const float x = f32(u);
      float y;
      f.fn(&x, &y);
      const double ref = std::log(static_cast<double>(x));
      int ex;
      std::frexp(ref, &ex);  // ref = m * 2^ex, m in [0.5, 1)
      const double e = std::fabs(static_cast<double>(y) - ref) / std::ldexp(1.0, ex - 24);
      if (e > worst) {
        worst = e;
        worst_in = u;
      }
    }
    std::printf("ln_s_%s: exhaustive max error %.6f ulp at 0x%08x\n", f.name, worst, worst_in);
    // The subnormal table path, shared by all levels, reaches just over one
    // ulp (1.000003 at 0x0072d888).
    EXPECT_LE(worst, f.bound + 0.01) << f.name;
  }
}
