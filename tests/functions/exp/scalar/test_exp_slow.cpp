// Double-precision helpers of the complex exponential's slow path.
#include <gtest/gtest.h>

#include <random>

#include "exp_reference.hpp"
#include "functions/exp/scalar/exp_complex_slow.hpp"

namespace impl = veld::crux::vm::detail::gpu::zanth::scalar::impl;
using namespace exp_test;

namespace {

TEST(ExpSlowPathTables, GeneratedRows) {
  EXPECT_EQ(impl::_zopdExpHATab[0].w, 0x3FF0000000000000ull);
  EXPECT_EQ(impl::_zopdExpHATab[1].w, 0ull);
  EXPECT_EQ(impl::_zopdExpHATab[2].w, 0x3FF02C9A3E778061ull);
  EXPECT_EQ(impl::_zopdExpHATab[3].w, 0xBC7160139CD8DC5Dull);
  EXPECT_EQ(impl::_zopdExpHATab[4].w, 0x3FF059B0D3158574ull);
  EXPECT_EQ(impl::_zopdExpHATab[5].w, 0x3C8CD2523567F613ull);
  EXPECT_EQ(impl::_zopdExpHATab[126].w, 0x3FFFA7C1819E90D8ull);
  EXPECT_EQ(impl::_zopdExpHATab[127].w, 0x3C77893B4D91CD9Dull);

  struct Row {
    int j;
    uint64_t a, b, l, d;
  };
  const Row rows[] = {
      {0, 0, 0, 0, 0x3FF0000000000000ull},
      {16, 0, 0x3FF0000000000000ull, 0, 0x8000000000000000ull},
      {32, 0, 0, 0, 0xBFF0000000000000ull},
      {48, 0x8000000000000000ull, 0xBFF0000000000000ull, 0, 0x8000000000000000ull},
      {1, 0xBF73B92E176D6D31ull, 0x3FB917A6BC29B42Cull, 0xBC3E2718E0000000ull, 0x3FF0000000000000ull},
      {8, 0x3FCA827999FCEF32ull, 0x3FE6A09E667F3BCDull, 0xBC8BDD3420000000ull, 0x3FE0000000000000ull},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(impl::_trxdSinCosHATab[4 * r.j + 0].w, r.a) << r.j;
    EXPECT_EQ(impl::_trxdSinCosHATab[4 * r.j + 1].w, r.b) << r.j;
    EXPECT_EQ(impl::_trxdSinCosHATab[4 * r.j + 2].w, r.l) << r.j;
    EXPECT_EQ(impl::_trxdSinCosHATab[4 * r.j + 3].w, r.d) << r.j;
  }
  EXPECT_EQ(impl::__internal_ReductionTab[0].f, 0.0);
  EXPECT_EQ(impl::__internal_ReductionTab[1].f, -1.0);
  EXPECT_EQ(impl::__internal_ReductionTab[2].f, 1.0);
  EXPECT_EQ(impl::__internal_ReductionTab[3].f, -1.0);
  EXPECT_EQ(impl::__internal_ReductionTab[20].w, 0ull);
  EXPECT_EQ(impl::__internal_ReductionTab[21].w, 0x4C745F3060000000ull);
  EXPECT_EQ(impl::__internal_ReductionTab[22].w, 0x4AEB939100000000ull);
  EXPECT_EQ(impl::__internal_ReductionTab[23].w, 0x494529FC20000000ull);
  EXPECT_EQ(impl::__internal_ReductionTab[69].w, 0x016AEAFC20000000ull);
}

TEST(ExpSlowPathExp, ExactValues) {
  const struct {
    uint64_t x, y;
  } cases[] = {
      {0x3FF0000000000000ull, 0x4005BF0A8B145769ull},  // 1
      {0x40862E42FEFA39EFull, 0x7FEFFFFFFFFFFF2Aull},  // largest finite result
      {0x40862E42FEFA39F0ull, 0x7FF0000000000000ull},
      {0xC0874910D52D3051ull, 0x0000000000000001ull},  // smallest subnormal
      {0xC0874910D52D3052ull, 0x0000000000000000ull},
      {0xC086232BDD7ABCD2ull, 0x001000000000007Cull},
      {0xC086300000000000ull, 0x00033802FD28B3C3ull},  // -710
      {0xC087200000000000ull, 0x0000000000000055ull},  // -740
      {0x3CA0000000000000ull, 0x3FF0000000000000ull},  // 2^-53
      {0xBCA0000000000000ull, 0x3FEFFFFFFFFFFFFFull},
      {0xFFF0000000000000ull, 0x0000000000000000ull},  // -inf
      {0x7FF0000000000000ull, 0x7FF0000000000000ull},  // +inf
  };
  for (const auto& c : cases) EXPECT_EQ(bits(impl::exp_scalar(f64(c.x))), c.y) << std::hex << c.x;
  EXPECT_TRUE(std::isnan(impl::exp_scalar(f64(0x7FF8000000000000ull))));
}

TEST(ExpSlowPathSinCos, ExactValues) {
  const struct {
    double x, s, c;
  } cases[] = {
      {1e300, -0.8178819121159085, -0.5753861119575491},
      {1e22, -0.8522008497671888, 0.523214785395139},
      {1073741824.0, -0.6173264150460421, 0.7867071229411882},
      {131072.0, -0.9991137889507709, 0.04209081525029623},
      {1e-200, 1e-200, 1.0},
  };
  for (const auto& c : cases) {
    double s = 0, co = 0;
    impl::sincos_scalar(c.x, &s, &co);
    EXPECT_EQ(s, c.s) << c.x;
    EXPECT_EQ(co, c.c) << c.x;
  }
  double s, c;
  impl::sincos_scalar(-0.0, &s, &c);
  EXPECT_EQ(bits(s), 0x8000000000000000ull);
  EXPECT_EQ(c, 1.0);
  for (double x : {INFINITY, -INFINITY, NAN}) {
    impl::sincos_scalar(x, &s, &c);
    EXPECT_TRUE(std::isnan(s) && std::isnan(c)) << x;
  }
}

// The reduction must be exact for every finite argument: all three
// reduction regimes against MPFR.
TEST(ExpSlowPathSinCos, SweepAgainstMpfr) {
  std::mt19937_64 rng(5);
  Ulp ulp(53, -1022, 1023);
  double worst = 0.0, worst_x = 0.0;
  for (int i = 0; i < 6000; ++i) {
    const int e = static_cast<int>(rng() % 1100) - 60;
    double x = std::ldexp(1.0 + static_cast<double>(rng() >> 12) * 0x1p-52, e);
    if (rng() & 1) x = -x;
    double s, c;
    impl::sincos_scalar(x, &s, &c);
    mpfr_set_d(ulp.ref(), x, MPFR_RNDN);
    mpfr_sin(ulp.ref(), ulp.ref(), MPFR_RNDN);
    double err = ulp.error(s);
    mpfr_set_d(ulp.ref(), x, MPFR_RNDN);
    mpfr_cos(ulp.ref(), ulp.ref(), MPFR_RNDN);
    err = std::max(err, ulp.error(c));
    if (err > worst) worst = err, worst_x = x;
  }
  std::printf("sincos_scalar: max error %.3f ulp at x = %a\n", worst, worst_x);
  EXPECT_LE(worst, 1.0);
}

TEST(ExpSlowPathExp, SweepAgainstMpfr) {
  std::mt19937_64 rng(6);
  std::uniform_real_distribution<double> dist(-745.2, 709.8);
  Ulp ulp(53, -1022, 1023);
  double worst = 0.0, worst_x = 0.0;
  for (int i = 0; i < 4000; ++i) {
    const double x = dist(rng);
    mpfr_set_d(ulp.ref(), x, MPFR_RNDN);
    mpfr_exp(ulp.ref(), ulp.ref(), MPFR_RNDN);
    const double err = ulp.error(impl::exp_scalar(x));
    if (err > worst) worst = err, worst_x = x;
  }
  std::printf("exp_scalar: max error %.3f ulp at x = %a\n", worst, worst_x);
  EXPECT_LE(worst, 1.0);
}

struct SlowCase {
  double x, y;
  uint64_t re, im;
};

TEST(ExpSlowPath, SpecialValuesDouble) {
  const double inf = INFINITY, nan = NAN;
  const uint64_t kInf = 0x7FF0000000000000ull, kNZ = 0x8000000000000000ull;
  const SlowCase cases[] = {
      {-inf, inf, 0, 0},       {-inf, -inf, 0, kNZ}, {-inf, nan, 0, 0},
      {1000, 0, kInf, 0},      {1000, 1, kInf, kInf}, {-1000, 1, 0, 0},
  };
  for (const SlowCase& c : cases) {
    double re, im;
    impl::complex_exp_slow_path<false>(c.x, c.y, &re, &im);
    EXPECT_EQ(bits(re), c.re) << c.x << "," << c.y;
    EXPECT_EQ(bits(im), c.im) << c.x << "," << c.y;
  }
  double re, im;
  impl::complex_exp_slow_path<false>(inf, inf, &re, &im);
  EXPECT_EQ(re, inf);
  EXPECT_TRUE(std::isnan(im));
  impl::complex_exp_slow_path<false>(nan, -0.0, &re, &im);
  EXPECT_TRUE(std::isnan(re));
  EXPECT_EQ(bits(im), kNZ);
  impl::complex_exp_slow_path<false>(0.0, inf, &re, &im);
  EXPECT_TRUE(std::isnan(re) && std::isnan(im));
}

TEST(ExpSlowPath, FloatDataSaturatesThroughSquare) {
  double re, im;
  impl::complex_exp_slow_path<true>(600.0, 3.0, &re, &im);
  EXPECT_EQ(re, -INFINITY);
  EXPECT_EQ(im, INFINITY);
  impl::complex_exp_slow_path<true>(-600.0, 3.0, &re, &im);
  EXPECT_EQ(bits(re), 0x8000000000000000ull);
  EXPECT_EQ(bits(im), 0ull);
}

}  // namespace
