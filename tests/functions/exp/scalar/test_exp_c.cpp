// Complex single-precision exponential functors.
#include <gtest/gtest.h>

#include "exp_complex_sweep.hpp"
#include "functions/exp/scalar/exp_scalar.hpp"

namespace scalar = veld::crux::vm::detail::gpu::zanth::scalar;
using namespace exp_test;

namespace {

using C = std::complex<float>;
using Fn = int (*)(const C*, C*);

struct Out {
  uint32_t re, im;
  int status;
};

Out run(Fn fn, float x, float v) {
  const C a(x, v);
  C y(-7.0f, -7.0f);
  const int st = fn(&a, &y);
  return {bits(y.real()), bits(y.imag()), st};
}

constexpr uint32_t kInf = 0x7F800000u, kNegZero = 0x80000000u;
bool is_nan(uint32_t u) { return (u & 0x7FFFFFFFu) > kInf; }

struct Case {
  float x, v;
  uint32_t ep_re, ep_im, la_re, la_im;
};

TEST(ExpScalarComplexFloat, EpLaExactValues) {
  const Case cases[] = {
      {0.0f, 0.0f, 0x3F800000u, 0u, 0x3F800000u, 0u},
      {0.0f, -0.0f, 0x3F800000u, kNegZero, 0x3F800000u, kNegZero},
      {1.0f, 0.0f, 0x402DF86Cu, 0u, 0x402DF854u, 0u},
      {1.0f, 1.0f, 0x3FBBFE53u, 0x40126479u, 0x3FBBFE29u, 0x40126407u},
      {0.0f, 1.0f, 0x3F0A514Cu, 0x3F576B2Fu, 0x3F0A5140u, 0x3F576AA4u},
  };
  for (const Case& c : cases) {
    const Out e = run(scalar::exp_c_ep_gen, c.x, c.v);
    EXPECT_EQ(e.re, c.ep_re) << c.x << "," << c.v;
    EXPECT_EQ(e.im, c.ep_im) << c.x << "," << c.v;
    EXPECT_EQ(e.status, 0);
    const Out l = run(scalar::exp_c_la_gen, c.x, c.v);
    EXPECT_EQ(l.re, c.la_re) << c.x << "," << c.v;
    EXPECT_EQ(l.im, c.la_im) << c.x << "," << c.v;
    EXPECT_EQ(l.status, 0);
  }
}

TEST(ExpScalarComplexFloat, EpLaSpecialValuesAndStatus) {
  const float inf = INFINITY, nan = NAN;
  for (Fn fn : {scalar::exp_c_ep_gen, scalar::exp_c_la_gen}) {
    Out o = run(fn, 89.0f, 0.0f);  // overflow with a zero imaginary part: no status
    EXPECT_EQ(o.re, kInf);
    EXPECT_EQ(o.im, 0u);
    EXPECT_EQ(o.status, 0);
    o = run(fn, 89.0f, 1e-5f);  // a finite part beside an infinite one
    EXPECT_EQ(o.re, kInf);
    EXPECT_LT(o.im & 0x7FFFFFFFu, kInf);
    EXPECT_EQ(o.status, 4);
    o = run(fn, -100.0f, 1.0f);  // underflow is never reported
    EXPECT_EQ(std::fpclassify(f32(o.re)), FP_SUBNORMAL);
    EXPECT_EQ(std::fpclassify(f32(o.im)), FP_SUBNORMAL);
    EXPECT_EQ(o.status, 0);
    o = run(fn, nan, -0.0f);
    EXPECT_TRUE(is_nan(o.re));
    EXPECT_EQ(o.im, kNegZero);
    EXPECT_EQ(o.status, 0);
    o = run(fn, nan, 2.0f);
    EXPECT_TRUE(is_nan(o.re) && is_nan(o.im));
    EXPECT_EQ(o.status, 0);
    o = run(fn, 1.0f, inf);
    EXPECT_TRUE(is_nan(o.re) && is_nan(o.im));
    EXPECT_EQ(o.status, 0);
    o = run(fn, inf, inf);
    EXPECT_EQ(o.re, kInf);
    EXPECT_TRUE(is_nan(o.im));
    EXPECT_EQ(o.status, 0);
    o = run(fn, -inf, -inf);
    EXPECT_EQ(o.re, 0u);
    EXPECT_EQ(o.im, kNegZero);
    o = run(fn, inf, 2.0f);  // cos 2 < 0, sin 2 > 0
    EXPECT_EQ(o.re, 0xFF800000u);
    EXPECT_EQ(o.im, kInf);
    EXPECT_EQ(o.status, 0);
    o = run(fn, -inf, 4.0f);  // cos 4 < 0, sin 4 < 0
    EXPECT_EQ(o.re, kNegZero);
    EXPECT_EQ(o.im, kNegZero);
    o = run(fn, 600.0f, 3.0f);  // slow path, saturating square
    EXPECT_EQ(o.re, 0xFF800000u);
    EXPECT_EQ(o.im, kInf);
    EXPECT_EQ(o.status, 4);
    o = run(fn, -600.0f, 3.0f);
    EXPECT_EQ(o.re, kNegZero);
    EXPECT_EQ(o.im, 0u);
    EXPECT_EQ(o.status, 0);
  }
}

// The fast path ends at |v| = 524287.96875; the slow path beyond it agrees
// to rounding.
TEST(ExpScalarComplexFloat, EpLaFastPathLimit) {
  for (Fn fn : {scalar::exp_c_ep_gen, scalar::exp_c_la_gen}) {
    for (float v : {524287.96875f, 524288.0f, -524288.0f}) {
      const Out o = run(fn, 0.5f, v);
      const double e = std::exp(0.5);
      EXPECT_NEAR(f32(o.re), e * std::cos(static_cast<double>(v)), 1e-4) << v;
      EXPECT_NEAR(f32(o.im), e * std::sin(static_cast<double>(v)), 1e-4) << v;
    }
  }
}

TEST(ExpScalarComplexFloat, HaSpecialValuesAndStatus) {
  const float inf = INFINITY, nan = NAN;
  const Fn fn = scalar::exp_c_ha_gen;
  Out o = run(fn, 100.0f, 1.0f);
  EXPECT_EQ(o.re, kInf);
  EXPECT_EQ(o.im, kInf);
  EXPECT_EQ(o.status, 4);
  o = run(fn, 89.0f, 0.0f);
  EXPECT_EQ(o.re, kInf);
  EXPECT_EQ(o.im, 0u);
  EXPECT_EQ(o.status, 0);
  o = run(fn, 89.0f, 1e-5f);  // tiny path: no status
  EXPECT_EQ(o.re, kInf);
  EXPECT_EQ(o.status, 0);
  o = run(fn, inf, 1.0f);
  EXPECT_EQ(o.re, kInf);
  EXPECT_EQ(o.im, kInf);
  EXPECT_EQ(o.status, 0);
  o = run(fn, inf, -0.0f);
  EXPECT_EQ(o.re, kInf);
  EXPECT_EQ(o.im, kNegZero);
  EXPECT_EQ(o.status, 0);
  o = run(fn, -inf, 1.0f);
  EXPECT_EQ(o.re, 0u);
  EXPECT_EQ(o.im, 0u);
  EXPECT_EQ(o.status, 0);
  for (float x : {1.0f, inf, -inf, nan}) {
    o = run(fn, x, -inf);
    EXPECT_TRUE(is_nan(o.re) && is_nan(o.im)) << x;
    EXPECT_EQ(o.re & 0x80000000u, 0x80000000u) << "NaN keeps the sign of v";
    EXPECT_EQ(o.status, 1) << x;
  }
  o = run(fn, 1.0f, f32(0x7F800001u));  // signalling NaN in v: quieted, no status
  EXPECT_EQ(o.re, 0x7FC00001u);
  EXPECT_EQ(o.im, 0x7FC00001u);
  EXPECT_EQ(o.status, 0);
  o = run(fn, nan, 0.0f);
  EXPECT_TRUE(is_nan(o.re) && is_nan(o.im));
  EXPECT_EQ(o.status, 0);
  o = run(fn, 0.0f, -0.0f);
  EXPECT_EQ(o.re, 0x3F800000u);
  EXPECT_EQ(o.im, kNegZero);
  EXPECT_EQ(o.status, 0);
}

// Each reduction regime of "ha" near its limits: tiny below 2^-12, medium
// up to 65535.99609375, the table product from 2^16.
TEST(ExpScalarComplexFloat, HaReductionRegimes) {
  for (float v : {0x1p-12f, std::nextafter(0x1p-12f, 0.0f), 65535.99609375f, 65536.0f, 1e30f, 3.4e38f, 1e-30f,
                  0x1p-149f}) {
    for (float x : {0.0f, 1.5f, -20.0f}) {
      const Out o = run(scalar::exp_c_ha_gen, x, v);
      const double e = std::exp(static_cast<double>(x));
      const double re = e * std::cos(static_cast<double>(v)), im = e * std::sin(static_cast<double>(v));
      const double tol = e * 0x1p-23;
      EXPECT_NEAR(f32(o.re), re, tol) << x << "," << v;
      EXPECT_NEAR(f32(o.im), im, tol) << x << "," << v;
      EXPECT_EQ(o.status, 0);
    }
  }
}

TEST(ExpScalarComplexFloat, SweepAgainstMpfr) {
  struct {
    const char* name;
    Fn fn;
    double bound;
  } fns[] = {
      {"exp_c_ep_gen", scalar::exp_c_ep_gen, 4096.0},
      {"exp_c_la_gen", scalar::exp_c_la_gen, 4.0},
      {"exp_c_ha_gen", scalar::exp_c_ha_gen, 1.0},
  };
  for (const auto& f : fns) {
    const auto r = complex_sweep<float>(f.fn, 3000, -80.0f, 80.0f, 22, 99);
    std::printf("%s: max error %.3f ulp at (%a, %a)\n", f.name, r.worst, r.worst_x, r.worst_v);
    EXPECT_LE(r.worst, f.bound) << f.name;
  }
}

}  // namespace
