// Complex logarithm functors: exact special values, path borders, the
// level-specific last bits, and a sweep of both parts against MPFR.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>
#include <vector>

#include "functions/ln/scalar/ln_scalar.hpp"
#include "ln_test_util.hpp"

namespace sc = veld::crux::vm::detail::gpu::zanth::scalar;
using namespace ln_test;

namespace {

using CFn = int (*)(const std::complex<float>*, std::complex<float>*);
using ZFn = int (*)(const std::complex<double>*, std::complex<double>*);

struct CLevel {
  const char* name;
  CFn fn;
  double bound;
};
const CLevel kC[] = {{"ep", sc::ln_c_ep_gen, 1 << 12}, {"la", sc::ln_c_la_gen, 4}, {"ha", sc::ln_c_ha_gen, 1}};

std::complex<float> run(CFn f, float x, float y, int* st) {
  std::complex<float> in(x, y), out;
  *st = f(&in, &out);
  return out;
}
std::complex<double> run(ZFn f, double x, double y, int* st) {
  std::complex<double> in(x, y), out;
  *st = f(&in, &out);
  return out;
}

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kPi = f32(0x40490fdbu), kPi2 = f32(0x3fc90fdbu), kPi4 = f32(0x3f490fdbu), k3Pi4 = f32(0x4016cbe4u);

// Exact reference parts: ln|z| and atan2(y, x), each with 256 bits.
void ref_parts(mpfr_t re, mpfr_t im, double x, double y) {
  mpfr_t a, b;
  mpfr_inits2(256, a, b, (mpfr_ptr)0);
  mpfr_set_d(a, x, MPFR_RNDN);
  mpfr_set_d(b, y, MPFR_RNDN);
  mpfr_hypot(re, a, b, MPFR_RNDN);
  mpfr_log(re, re, MPFR_RNDN);
  mpfr_atan2(im, b, a, MPFR_RNDN);
  mpfr_clears(a, b, (mpfr_ptr)0);
}

struct CCase {
  float x, y, re, im;  // NaN in re/im: any NaN
};

// The same at every level: all come from the careful path.
const CCase kCSpecial[] = {
    {+0.0f, +0.0f, -kInf, +0.0f},
    {+0.0f, -0.0f, -kInf, -0.0f},
    {-0.0f, +0.0f, -kInf, kPi},
    {-0.0f, -0.0f, -kInf, -kPi},
    {kInf, 2.0f, kInf, +0.0f},
    {kInf, -2.0f, kInf, -0.0f},
    {-kInf, 2.0f, kInf, kPi},
    {-kInf, -0.0f, kInf, -kPi},
    {3.0f, kInf, kInf, kPi2},
    {3.0f, -kInf, kInf, -kPi2},
    {kInf, kInf, kInf, kPi4},
    {kInf, -kInf, kInf, -kPi4},
    {-kInf, kInf, kInf, k3Pi4},
    {-kInf, -kInf, kInf, -k3Pi4},
    {kInf, kNaN, kInf, kNaN},
    {-kInf, kNaN, kInf, kNaN},
    {kNaN, kInf, kInf, kNaN},
    {kNaN, -kInf, kInf, kNaN},
    {1.0f, kNaN, kNaN, kNaN},
    {kNaN, 1.0f, kNaN, kNaN},
    {kNaN, kNaN, kNaN, kNaN},
    {1.0f, 0.0f, +0.0f, +0.0f},
    {-1.0f, 0.0f, +0.0f, kPi},
    {2.0f, 0.0f, 0.693147182f, 0.0f},
    {0.0f, 2.0f, 0.693147182f, kPi2},
    {-2.0f, -0.0f, 0.693147182f, -kPi},
    {0.0f, -2.0f, 0.693147182f, -kPi2},
    {3.40282347e38f, 3.40282347e38f, 89.0694122f, kPi4},
    {1.40129846e-45f, 1.40129846e-45f, -102.932358f, kPi4},
};

void expect_same(float got, float want, const char* what, const char* lvl, float x, float y) {
  if (std::isnan(want)) {
    EXPECT_TRUE(std::isnan(got)) << lvl << " " << what << " of (" << x << ", " << y << ")";
  } else {
    EXPECT_EQ(bits32(got), bits32(want)) << lvl << " " << what << " of (" << x << ", " << y << "): " << got;
  }
}

}  // namespace

TEST(LnComplexFloat, SpecialValuesAtEveryLevel) {
  for (const auto& l : kC) {
    for (const auto& c : kCSpecial) {
      int st = -1;
      auto r = run(l.fn, c.x, c.y, &st);
      expect_same(r.real(), c.re, "real", l.name, c.x, c.y);
      expect_same(r.imag(), c.im, "imag", l.name, c.x, c.y);
      EXPECT_EQ(st, 0);
    }
  }
}

TEST(LnComplexFloat, LevelsDifferInTheLastBits) {
  struct Row {
    CFn fn;
    float x, y, re, im;
  };
  const Row rows[] = {
      {sc::ln_c_ep_gen, 3, 4, 1.60944545f, 0.927314281f},
      {sc::ln_c_la_gen, 3, 4, 1.60943794f, 0.927295268f},
      {sc::ln_c_ha_gen, 3, 4, 1.60943794f, 0.927295208f},
      {sc::ln_c_ep_gen, 0.5f, 0.25f, -0.581579268f, 0.4636603f},
      {sc::ln_c_la_gen, 0.5f, 0.25f, -0.581575394f, 0.463647604f},
      {sc::ln_c_ha_gen, 0.5f, 0.25f, -0.581575394f, 0.463647604f},
      // |z| = 1 up to the rounding of the inputs.
      {sc::ln_c_ep_gen, 0.6f, 0.8f, 2.3842313e-08f, std::numeric_limits<float>::quiet_NaN()},
      {sc::ln_c_la_gen, 0.6f, 0.8f, 2.38418583e-08f, std::numeric_limits<float>::quiet_NaN()},
      {sc::ln_c_ha_gen, 0.6f, 0.8f, 2.38418583e-08f, std::numeric_limits<float>::quiet_NaN()},
  };
  for (const auto& r : rows) {
    int st = -1;
    auto z = run(r.fn, r.x, r.y, &st);
    EXPECT_EQ(bits32(z.real()), bits32(r.re)) << r.x << "+" << r.y << "i real " << z.real();
    if (!std::isnan(r.im)) EXPECT_EQ(bits32(z.imag()), bits32(r.im)) << r.x << "+" << r.y << "i imag " << z.imag();
    EXPECT_EQ(st, 0);
  }
}

TEST(LnComplexFloat, TinyRatiosAndPathBorders) {
  int st;
  const float y35 = 1.00000002e-35f;
  EXPECT_EQ(run(sc::ln_c_ep_gen, 1, y35, &st).imag(), 9.9997462e-36f);
  EXPECT_EQ(run(sc::ln_c_la_gen, 1, y35, &st).imag(), y35);
  EXPECT_EQ(run(sc::ln_c_ha_gen, 1, y35, &st).imag(), y35);
  for (const auto& l : kC) EXPECT_EQ(run(l.fn, -1, y35, &st).imag(), kPi) << l.name;
  const float y100 = std::ldexp(1.0f, -100), y101 = std::ldexp(1.0f, -101);
  EXPECT_EQ(run(sc::ln_c_ep_gen, 1, y100, &st).imag(), 7.88840875e-31f);
  EXPECT_EQ(run(sc::ln_c_la_gen, 1, y100, &st).imag(), y100);
  EXPECT_EQ(run(sc::ln_c_ha_gen, 1, y100, &st).imag(), y100);
  EXPECT_EQ(run(sc::ln_c_ep_gen, 1, y101, &st).imag(), 3.94420437e-31f);
  EXPECT_EQ(run(sc::ln_c_la_gen, 1, y101, &st).imag(), y101);
  EXPECT_EQ(run(sc::ln_c_ha_gen, 1, y101, &st).imag(), y101);

  // Both sides of each border stay accurate (fast and careful path meet).
  mpfr_t re, im;
  mpfr_inits2(256, re, im, (mpfr_ptr)0);
  const float pairs[][2] = {{f32(0x7e800000u), 3.0f}, {f32(0x7e800001u), 3.0f},  {f32(0x00800000u), f32(0x00400000u)},
                            {f32(0x007fffffu), f32(0x00400000u)},               {1.0f, f32(0x0d800000u)},
                            {1.0f, f32(0x0d7fffffu)},  {2.0f, f32(0x00000003u)}};
  for (const auto& l : kC) {
    for (const auto& p : pairs) {
      auto z = run(l.fn, p[0], p[1], &st);
      ref_parts(re, im, p[0], p[1]);
      EXPECT_LE(ulp_error(z.real(), re, 24, -149), l.bound) << l.name << " " << p[0] << "," << p[1];
      EXPECT_LE(ulp_error(z.imag(), im, 24, -149), l.bound) << l.name << " " << p[0] << "," << p[1];
    }
  }
  mpfr_clears(re, im, (mpfr_ptr)0);
}

TEST(LnComplexFloat, SweepAgainstMpfr) {
  std::mt19937 gen(4242);
  std::uniform_int_distribution<uint32_t> any(0, 0xffffffffu);
  std::uniform_real_distribution<float> unit(-2.0f, 2.0f);
  std::vector<std::pair<float, float>> zs;
  auto finite = [&] {
    for (;;) {
      float v = f32(any(gen));
      if (std::isfinite(v)) return v;
    }
  };
  for (int i = 0; i < 2000; ++i) zs.push_back({finite(), finite()});
  for (int i = 0; i < 2000; ++i) zs.push_back({unit(gen), unit(gen)});
  for (int i = 0; i < 500; ++i) {  // near the unit circle
    float a = unit(gen) * 1.6f;
    zs.push_back({std::cos(a), std::sin(a)});
  }
  mpfr_t re, im;
  mpfr_inits2(256, re, im, (mpfr_ptr)0);
  for (const auto& l : kC) {
    double worst_re = 0, worst_im = 0;
    for (auto [x, y] : zs) {
      int st = -1;
      auto z = run(l.fn, x, y, &st);
      ASSERT_EQ(st, 0);
      ref_parts(re, im, x, y);
      // Near |z| = 1 the real part is as good as |z|^2 - 1, which the fast
      // path forms to about 2^-48 (absolute): its error is measured in units
      // of at least 2^-47 there.
      const double er = ulp_error(z.real(), re, 24, -47);
      const double ei = ulp_error(z.imag(), im, 24, -149);
      worst_re = std::max(worst_re, er);
      worst_im = std::max(worst_im, ei);
      EXPECT_LE(er, l.bound) << l.name << " real (" << x << ", " << y << ")";
      EXPECT_LE(ei, l.bound) << l.name << " imag (" << x << ", " << y << ")";
    }
    std::printf("ln_c_%s: max error real %.3f ulp, imag %.3f ulp\n", l.name, worst_re, worst_im);
  }
  mpfr_clears(re, im, (mpfr_ptr)0);
}

namespace {

constexpr double kDInf = std::numeric_limits<double>::infinity();
const double kDPi = f64(0x400921fb54442d18ull), kDPi2 = f64(0x3ff921fb54442d18ull),
             kDPi4 = f64(0x3fe921fb54442d18ull), kD3Pi4 = f64(0x4002d97c7f3321d2ull);
constexpr uint64_t kAnyNaN = 1;  // marker: any NaN

struct ZCase {
  double x, y;
  uint64_t re, im;
};
uint64_t b(double v) { return bits64(v); }

void expect_z(ZFn f, const char* lvl, double x, double y, uint64_t re, uint64_t im, int status) {
  int st = -1;
  auto z = run(f, x, y, &st);
  if (re == kAnyNaN) {
    EXPECT_TRUE(std::isnan(z.real())) << lvl << " real of (" << x << ", " << y << ")";
  } else {
    EXPECT_EQ(bits64(z.real()), re) << lvl << " real of (" << x << ", " << y << "): " << z.real();
  }
  if (im == kAnyNaN) {
    EXPECT_TRUE(std::isnan(z.imag())) << lvl << " imag of (" << x << ", " << y << ")";
  } else {
    EXPECT_EQ(bits64(z.imag()), im) << lvl << " imag of (" << x << ", " << y << "): " << z.imag();
  }
  EXPECT_EQ(st, status) << lvl << " (" << x << ", " << y << ")";
}

struct ZLevel {
  const char* name;
  ZFn fn;
  double bound;
};
const ZLevel kZ[] = {{"ep", sc::ln_z_ep_gen, double(1ull << 26)},
                     {"la", sc::ln_z_la_gen, 4},
                     // "about one ulp": 1.005 has been seen on the sweep.
                     {"ha", sc::ln_z_ha_nolut, 1.05}};

}  // namespace

TEST(LnComplexDouble, EpLaSpecialValues) {
  const double minsub = f64(1);
  const ZCase cases[] = {
      {+0.0, +0.0, b(-kDInf), b(+0.0)},
      {-0.0, +0.0, b(-kDInf), b(kDPi)},
      {+0.0, -0.0, b(-kDInf), b(-0.0)},
      {-0.0, -0.0, b(-kDInf), b(-kDPi)},
      {kDInf, 1, b(kDInf), b(+0.0)},
      {kDInf, -1, b(kDInf), b(-0.0)},
      {kDInf, -5, b(kDInf), b(-0.0)},
      {-kDInf, +0.0, b(kDInf), b(kDPi)},
      {-kDInf, -0.0, b(kDInf), b(-kDPi)},
      {0, kDInf, b(kDInf), b(kDPi2)},
      {0, -kDInf, b(kDInf), b(-kDPi2)},
      {kDInf, kDInf, b(kDInf), b(kDPi4)},
      {-kDInf, kDInf, b(kDInf), b(kD3Pi4)},
      {kDInf, -kDInf, b(kDInf), b(-kDPi4)},
      {-kDInf, -kDInf, b(kDInf), b(-kD3Pi4)},
      {f64(0xfff8000000000005ull), 1, 0x7ff8000000000005ull, 0x7ff8000000000005ull},
      {1, f64(0xfff0000000000007ull), 0x7ff8000000000007ull, 0x7ff8000000000007ull},
      {std::nan(""), -kDInf, b(kDInf), kAnyNaN},
      {-kDInf, std::nan(""), b(kDInf), kAnyNaN},
      {1, 0, b(0.0), b(0.0)},
      {-1, 0, b(0.0), b(kDPi)},
      {0, 1, b(0.0), b(kDPi2)},
      {0, -1, b(0.0), b(-kDPi2)},
      {-1, 1e-300, b(0.0), b(kDPi)},
      {minsub, 0, b(-744.4400719213812), b(0.0)},
  };
  for (const auto& l : {kZ[0], kZ[1]}) {
    for (const auto& c : cases) expect_z(l.fn, l.name, c.x, c.y, c.re, c.im, 0);
  }
}

TEST(LnComplexDouble, EpLaValues) {
  expect_z(sc::ln_z_la_gen, "la", 3, 4, b(1.6094379124341003), b(0.9272952180016122), 0);
  expect_z(sc::ln_z_ep_gen, "ep", 3, 4, b(1.6094379124026261), b(0.9272952179922321), 0);
  expect_z(sc::ln_z_la_gen, "la", 0.6, 0.8, b(2.220446049250313e-17), b(0.9272952180016123), 0);
  expect_z(sc::ln_z_la_gen, "la", 1e308, 1e308, b(709.542782232446), b(kDPi4), 0);
  expect_z(sc::ln_z_ep_gen, "ep", 1e308, 1e308, b(709.542782232431), b(0.7853981633448377), 0);
  expect_z(sc::ln_z_la_gen, "la", 1.0, 1e-17, b(5.000000000000001e-35), b(1e-17), 0);
}

TEST(LnComplexDouble, SweepAgainstMpfr) {
  std::mt19937_64 gen(99);
  std::uniform_int_distribution<uint64_t> any(0, ~0ull);
  std::uniform_real_distribution<double> unit(-2.0, 2.0);
  auto finite = [&] {
    for (;;) {
      double v = f64(any(gen));
      if (std::isfinite(v)) return v;
    }
  };
  std::vector<std::pair<double, double>> zs;
  for (int i = 0; i < 2000; ++i) zs.push_back({finite(), finite()});
  for (int i = 0; i < 2000; ++i) zs.push_back({unit(gen), unit(gen)});
  for (int i = 0; i < 300; ++i) zs.push_back({unit(gen), f64(any(gen) >> 13)});  // subnormal part
  for (int i = 0; i < 500; ++i) {
    double a = unit(gen) * 1.6;
    zs.push_back({std::cos(a), std::sin(a)});
  }
  mpfr_t re, im;
  mpfr_inits2(256, re, im, (mpfr_ptr)0);
  for (const auto& l : kZ) {
    double worst_re = 0, worst_im = 0;
    for (auto [x, y] : zs) {
      int st = -1;
      auto z = run(l.fn, x, y, &st);
      ref_parts(re, im, x, y);
      // Near |z| = 1 the real part is as good as |z|^2 - 1 (about 2^-106
      // absolute): its error is measured in units of at least 2^-104.
      const double er = ulp_error(z.real(), re, 53, -104);
      const double ei = ulp_error(z.imag(), im, 53, -1074);
      worst_re = std::max(worst_re, er);
      worst_im = std::max(worst_im, ei);
      EXPECT_LE(er, l.bound) << l.name << " real (" << x << ", " << y << ")";
      EXPECT_LE(ei, l.bound) << l.name << " imag (" << x << ", " << y << ")";
    }
    std::printf("ln_z_%s: max error real %.3f ulp, imag %.3f ulp\n", l.name, worst_re, worst_im);
  }
  mpfr_clears(re, im, (mpfr_ptr)0);
}

TEST(LnComplexDouble, HaSpecialOperands) {
  const double minsub = f64(1);
  const double qnan = f64(0x7ff8000000000000ull);
  const double snan = f64(0x7ff0000000000001ull);
  const double snan_q = f64(0x7ff8000000000001ull);
  const double dmax = 1.7976931348623157e308;
  struct Row {
    double x, y;
    uint64_t re, im;
    int st;
  };
  const Row rows[] = {
      {+0.0, +0.0, b(-kDInf), b(+0.0), 0},
      {-0.0, +0.0, b(-kDInf), b(kDPi), 0},
      {+0.0, -0.0, b(-kDInf), b(-0.0), 0},
      {-0.0, -0.0, b(-kDInf), b(-kDPi), 0},
      {minsub, 0, b(-744.4400719213812), b(+0.0), 0},
      {0, minsub, b(-744.4400719213812), b(kDPi2), 0},
      {-minsub, -0.0, b(-744.4400719213812), b(-kDPi), 0},
      {kDInf, 1, b(kDInf), b(+0.0), 0},
      {kDInf, -1, b(kDInf), b(-0.0), 0},
      {-kDInf, 1, b(kDInf), b(kDPi), 0},
      {-kDInf, -1, b(kDInf), b(-kDPi), 0},
      {1, kDInf, b(kDInf), b(kDPi2), 0},
      {1, -kDInf, b(kDInf), b(-kDPi2), 0},
      {kDInf, kDInf, b(kDInf), b(kDPi4), 0},
      {-kDInf, kDInf, b(kDInf), b(kD3Pi4), 0},
      {kDInf, -kDInf, b(kDInf), b(-kDPi4), 0},
      {-kDInf, -kDInf, b(kDInf), b(-kD3Pi4), 0},
      {qnan, 1, b(qnan), b(qnan), 0},
      {1, qnan, b(qnan), b(qnan), 0},
      {1, snan, b(snan_q), b(snan_q), 0x1},
      {snan, 1, b(snan_q), b(snan_q), 0x1},
      {snan, kDInf, b(kDInf), b(snan_q), 0x1},
      {kDInf, snan, b(kDInf), b(snan_q), 0x1},
      {-kDInf, qnan, b(kDInf), b(qnan), 0},
      {qnan, -kDInf, b(kDInf), b(qnan), 0},
      {snan, f64(0x7ff8000000000002ull), 0x7ff8000000000002ull, 0x7ff8000000000002ull, 0},
      {f64(0x7ff8000000000002ull), snan, b(snan_q), b(snan_q), 0x1},
      {1, 1e-310, b(0.0), b(1e-310), 0x8},
      {1, -1e-310, b(0.0), b(-1e-310), 0x8},
      {dmax, 1e-300, b(709.782712893384), b(+0.0), 0x8},
      {1e308, 2, b(709.1962086421661), b(2e-308), 0x8},
      {-1e308, 2, b(709.1962086421661), b(kDPi), 0},
      {dmax, dmax, b(710.1292864836639), b(kDPi4), 0},
      {-dmax, -dmax, b(710.1292864836639), b(-kD3Pi4), 0},
      {1e-310, 1e-300, b(-690.7755278982137), b(1.5707963266948965), 0},
  };
  for (const auto& r : rows) expect_z(sc::ln_z_ha_nolut, "ha", r.x, r.y, r.re, r.im, r.st);
}

TEST(LnComplexDouble, HaGeneralPath) {
  struct Row {
    double x, y, re, im;
  };
  const Row rows[] = {
      {1e300, 1e-300, 690.7755278982137, +0.0},  // no underflow status on this path
      {1e300, -1e-300, 690.7755278982137, -0.0},
      {1, 1, 0.34657359027997264, f64(0x3fe921fb54442d18ull)},
      {3, 4, 1.6094379124341003, 0.9272952180016122},
      {0.6, 0.8, 2.2204460492503132e-17, 0.9272952180016123},
      {1.0000000000000002, 1e-8, 2.720446049250313e-16, 9.999999999999997e-09},
      {0.9999999999999999, 0, -1.1102230246251565e-16, +0.0},
      {1, 1e-17, 5.000000000000001e-35, 1e-17},
  };
  for (const auto& r : rows) expect_z(sc::ln_z_ha_nolut, "ha", r.x, r.y, b(r.re), b(r.im), 0);
}

TEST(LnComplex, InPlaceCallsReadBothPartsFirst) {
  const std::complex<float> cin[] = {{3, 4}, {-0.0f, 0}, {1e-40f, -2}, {0.6f, 0.8f}, {-kInf, kNaN}};
  for (const auto& l : kC) {
    for (auto z : cin) {
      std::complex<float> out, io = z;
      l.fn(&z, &out);
      l.fn(&io, &io);
      EXPECT_EQ(bits32(io.real()), bits32(out.real())) << l.name;
      EXPECT_EQ(bits32(io.imag()), bits32(out.imag())) << l.name;
    }
  }
  const std::complex<double> zin[] = {{3, 4}, {-0.0, 0}, {1e-310, -2}, {0.6, 0.8}, {1e308, 2}};
  for (const auto& l : kZ) {
    for (auto z : zin) {
      std::complex<double> out, io = z;
      int s1 = l.fn(&z, &out);
      int s2 = l.fn(&io, &io);
      EXPECT_EQ(bits64(io.real()), bits64(out.real())) << l.name;
      EXPECT_EQ(bits64(io.imag()), bits64(out.imag())) << l.name;
      EXPECT_EQ(s1, s2);
    }
  }
}
