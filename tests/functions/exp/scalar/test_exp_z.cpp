// Complex double-precision exponential functors.
#include <gtest/gtest.h>

#include "exp_complex_sweep.hpp"
#include "functions/exp/scalar/exp_scalar.hpp"

namespace scalar = veld::crux::vm::detail::gpu::zanth::scalar;
using namespace exp_test;

namespace {

using Z = std::complex<double>;
using Fn = int (*)(const Z*, Z*);

struct Out {
  double re, im;
  int status;
};

Out run(Fn fn, double x, double v) {
  const Z a(x, v);
  Z y(-7.0, -7.0);
  const int st = fn(&a, &y);
  return {y.real(), y.imag(), st};
}

constexpr uint64_t kNegZero = 0x8000000000000000ull;
const double inf = INFINITY, nan = NAN;

TEST(ExpScalarComplexDouble, EpLaExactValues) {
  Out o = run(scalar::exp_z_ep_gen, 0.0, 0.0);
  EXPECT_EQ(bits(o.re), 0x3FEFFFFFFFF97C47ull);  // constant term of the "ep" cosine
  EXPECT_EQ(bits(o.im), 0ull);
  o = run(scalar::exp_z_la_gen, 0.0, 0.0);
  EXPECT_EQ(o.re, 1.0);
  EXPECT_EQ(bits(o.im), 0ull);
  for (Fn fn : {scalar::exp_z_ep_gen, scalar::exp_z_la_gen}) {
    o = run(fn, 0.0, -0.0);
    EXPECT_EQ(bits(o.im), kNegZero);
    o = run(fn, 3.0, -0.0);
    EXPECT_EQ(bits(o.im), kNegZero);
    EXPECT_EQ(o.status, 0);
  }
  // "ep" values quoted to 16-17 digits: compared to within a few ulps.
  o = run(scalar::exp_z_ep_gen, 710.0, 1.0);  // finite through the second factor 2^512
  EXPECT_DOUBLE_EQ(o.re, 1.2070325234222326e+308);
  EXPECT_EQ(o.im, inf);
  EXPECT_EQ(o.status, 4);
  o = run(scalar::exp_z_ep_gen, 709.5, 1.0);
  EXPECT_DOUBLE_EQ(o.re, 7.321022327445597e+307);
  EXPECT_DOUBLE_EQ(o.im, 1.1401816725248337e+308);
  EXPECT_EQ(o.status, 0);
}

TEST(ExpScalarComplexDouble, EpLaSpecialValuesAndStatus) {
  for (Fn fn : {scalar::exp_z_ep_gen, scalar::exp_z_la_gen}) {
    Out o = run(fn, nan, 0.0);  // fast path: both parts NaN
    EXPECT_TRUE(std::isnan(o.re) && std::isnan(o.im));
    EXPECT_EQ(o.status, 0);
    o = run(fn, nan, 0x1p24);
    EXPECT_TRUE(std::isnan(o.re) && std::isnan(o.im));
    EXPECT_EQ(o.status, 0);
    o = run(fn, nan, inf);
    EXPECT_TRUE(std::isnan(o.re) && std::isnan(o.im));
    EXPECT_EQ(o.status, 0);
    o = run(fn, 800.0, 0.0);  // fast path overflow is reported
    EXPECT_EQ(o.re, inf);
    EXPECT_EQ(bits(o.im), 0ull);
    EXPECT_EQ(o.status, 4);
    o = run(fn, 1100.0, 0.0);  // slow path with a zero: no status
    EXPECT_EQ(o.re, inf);
    EXPECT_EQ(bits(o.im), 0ull);
    EXPECT_EQ(o.status, 0);
    o = run(fn, 1000.0, 3.0);
    EXPECT_EQ(o.re, -inf);
    EXPECT_EQ(o.im, inf);
    EXPECT_EQ(o.status, 4);
    o = run(fn, 1100.0, 3.0);
    EXPECT_EQ(o.re, -inf);
    EXPECT_EQ(o.im, inf);
    EXPECT_EQ(o.status, 4);
    o = run(fn, -720.0, 1.0);  // underflow is never reported
    EXPECT_EQ(std::fpclassify(o.re), FP_SUBNORMAL);
    EXPECT_EQ(o.status, 0);
    o = run(fn, inf, inf);
    EXPECT_EQ(o.re, inf);
    EXPECT_TRUE(std::isnan(o.im));
    EXPECT_EQ(o.status, 0);
    o = run(fn, -inf, -inf);
    EXPECT_EQ(bits(o.re), 0ull);
    EXPECT_EQ(bits(o.im), kNegZero);
    o = run(fn, 0.0, inf);
    EXPECT_TRUE(std::isnan(o.re) && std::isnan(o.im));
    EXPECT_EQ(o.status, 0);
  }
}

// Path limits: |v| just below 2^24 and x just above -708.3955078125 stay on
// the fast path; both sides agree with the reference.
TEST(ExpScalarComplexDouble, EpLaPathLimits) {
  const double vs[] = {f64(0x416FFFFFFFFFFFFFull), 0x1p24};
  const double xs[] = {-708.3955078125, std::nextafter(-708.3955078125, 0.0)};
  for (Fn fn : {scalar::exp_z_ep_gen, scalar::exp_z_la_gen}) {
    for (double v : vs) {
      const Out o = run(fn, 0.25, v);
      EXPECT_NEAR(o.re, std::exp(0.25) * std::cos(v), 1e-7) << v;
      EXPECT_NEAR(o.im, std::exp(0.25) * std::sin(v), 1e-7) << v;
    }
    for (double x : xs) {
      const Out o = run(fn, x, 0.5);
      EXPECT_NEAR(o.re / (std::exp(x) * std::cos(0.5)), 1.0, 1e-7) << x;
      EXPECT_NEAR(o.im / (std::exp(x) * std::sin(0.5)), 1.0, 1e-7) << x;
    }
  }
}

TEST(ExpScalarComplexDouble, HaValuesAndStatus) {
  const Fn fn = scalar::exp_z_ha_nolut;
  const double snan = f64(0x7FF4000000000000ull);
  Out o = run(fn, 0.0, 0.0);
  EXPECT_EQ(o.re, 1.0);
  EXPECT_EQ(bits(o.im), 0ull);
  EXPECT_EQ(o.status, 0);
  o = run(fn, 1.0, 1.0);
  EXPECT_EQ(o.re, 1.4686939399158851);
  EXPECT_EQ(o.im, 2.2873552871788423);
  o = run(fn, 2.0, -0.0);  // the fast reduction loses the sign of a zero
  EXPECT_EQ(bits(o.im), 0ull);

  struct Row {
    double x, v;
    uint64_t re, im;  // 1 marks "any NaN"
    int status;
  };
  constexpr uint64_t N = 1, I = 0x7FF0000000000000ull, NI = 0xFFF0000000000000ull;
  const Row rows[] = {
      {800, 0, I, 0, 4},
      {-800, 0, 0, 0, 8},
      {inf, 0, I, 0, 0},
      {inf, -0.0, I, kNegZero, 0},
      {inf, 1, I, I, 0},
      {inf, -2, NI, NI, 0},
      {inf, inf, I, N, 1},
      {inf, nan, I, N, 0},
      {inf, snan, I, N, 1},
      {-inf, 1, 0, 0, 0},
      {-inf, inf, 0, 0, 0},
      {-inf, -inf, 0, kNegZero, 0},
      {-inf, nan, 0, 0, 0},
      {-inf, -0.0, 0, kNegZero, 0},
      {nan, 0, N, 0, 0},
      {nan, 1, N, N, 0},
      {snan, 0, N, 0, 1},
      {snan, 1, N, N, 1},
      {1, inf, N, N, 1},
      {0, inf, N, N, 1},
      {1, nan, N, N, 0},
      {1, snan, N, N, 1},
      {0, 0, 0x3FF0000000000000ull, 0, 0},
      {0, -0.0, 0x3FF0000000000000ull, 0, 0},  // fast path: +0
  };
  for (const Row& r : rows) {
    o = run(fn, r.x, r.v);
    const std::string where = std::to_string(r.x) + "," + std::to_string(r.v);
    if (r.re == N) EXPECT_TRUE(std::isnan(o.re)) << where; else EXPECT_EQ(bits(o.re), r.re) << where;
    if (r.im == N) EXPECT_TRUE(std::isnan(o.im)) << where; else EXPECT_EQ(bits(o.im), r.im) << where;
    EXPECT_EQ(o.status, r.status) << where;
  }
  o = run(fn, 710.0, 1.0);
  EXPECT_TRUE(std::isfinite(o.re));
  EXPECT_EQ(o.im, inf);
  EXPECT_EQ(o.status, 4);
  o = run(fn, -720.0, 1.0);
  EXPECT_EQ(std::fpclassify(o.re), FP_SUBNORMAL);
  EXPECT_EQ(std::fpclassify(o.im), FP_SUBNORMAL);
  EXPECT_EQ(o.status, 8);
}

// Each reduction of v: fast (just below pi*2^30), Cody-Waite (1e10) and
// Payne-Hanek (1e300), all within 1 ulp of the reference.
TEST(ExpScalarComplexDouble, HaReductions) {
  Ulp ulp(53, -1022, 1023);
  mpfr_t ex, c, s, arg;
  mpfr_inits2(256, ex, c, s, arg, static_cast<mpfr_ptr>(nullptr));
  for (double v : {3373259426.13, 3373259426.1305, 1e10, -1e10, 1e300, -3e200, 0x1p1023, 7.0e15}) {
    const Out o = run(scalar::exp_z_ha_nolut, 1.0, v);
    mpfr_set_d(arg, 1.0, MPFR_RNDN);
    mpfr_exp(ex, arg, MPFR_RNDN);
    mpfr_set_d(arg, v, MPFR_RNDN);
    mpfr_sin_cos(s, c, arg, MPFR_RNDN);
    mpfr_mul(ulp.ref(), c, ex, MPFR_RNDN);
    EXPECT_LE(ulp.error(o.re), 1.0) << v;
    mpfr_mul(ulp.ref(), s, ex, MPFR_RNDN);
    EXPECT_LE(ulp.error(o.im), 1.0) << v;
    EXPECT_EQ(o.status, 0);
  }
  mpfr_clears(ex, c, s, arg, static_cast<mpfr_ptr>(nullptr));
}

// A tiny imaginary part with a large real part: the tail of the final
// scaling must not be scaled by an overflowing 2^(alpha+beta), which would
// turn an infinite part into a NaN or a finite one into an infinity.
TEST(ExpScalarComplexDouble, HaTinyPartWithLargeExponent) {
  Out o = run(scalar::exp_z_ha_nolut, 0x1.16a4fb7a8732fp+763, -0x1.c8edd5765c8d6p-895);
  EXPECT_EQ(o.re, inf);
  EXPECT_EQ(o.im, -inf);
  EXPECT_EQ(o.status, 4);
  // exp(800)*1e-270 is about 2^884: finite, within 1 ulp of the reference.
  Ulp ulp(53, -1022, 1023);
  mpfr_t ex, arg;
  mpfr_inits2(256, ex, arg, static_cast<mpfr_ptr>(nullptr));
  for (double x : {760.0, 800.0, 1200.0}) {
    o = run(scalar::exp_z_ha_nolut, x, 1e-270);
    mpfr_set_d(arg, x, MPFR_RNDN);
    mpfr_exp(ex, arg, MPFR_RNDN);
    mpfr_mul_d(ulp.ref(), ex, 1e-270, MPFR_RNDN);
    EXPECT_LE(ulp.error(o.im), 1.0) << x;
    EXPECT_EQ(o.re, inf) << x;
    EXPECT_EQ(o.status, 4) << x;
  }
  mpfr_clears(ex, arg, static_cast<mpfr_ptr>(nullptr));
}

TEST(ExpScalarComplexDouble, SweepAgainstMpfr) {
  struct {
    const char* name;
    Fn fn;
    double bound;
  } fns[] = {
      {"exp_z_ep_gen", scalar::exp_z_ep_gen, 67108864.0},
      {"exp_z_la_gen", scalar::exp_z_la_gen, 4.0},
  };
  for (const auto& f : fns) {
    const auto r = complex_sweep<double>(f.fn, 3000, -700.0, 700.0, 30, 77);
    std::printf("%s: max error %.3f ulp at (%a, %a)\n", f.name, r.worst, r.worst_x, r.worst_v);
    EXPECT_LE(r.worst, f.bound) << f.name;
  }
  // "ha": the fast region, the slow region in x, huge v.
  const struct {
    double xlo, xhi;
    int vexp;
  } regions[] = {{-700.0, 700.0, 30}, {700.0, 709.7, 20}, {-745.0, -700.0, 20}, {-5.0, 5.0, 1000}};
  for (const auto& reg : regions) {
    const auto r = complex_sweep<double>(scalar::exp_z_ha_nolut, 2000, reg.xlo, reg.xhi, reg.vexp, 78);
    std::printf("exp_z_ha_nolut x in [%g, %g], |v| < 2^%d: max error %.3f ulp at (%a, %a)\n", reg.xlo, reg.xhi,
                reg.vexp, r.worst, r.worst_x, r.worst_v);
    EXPECT_LE(r.worst, 1.0);
  }
}

}  // namespace
