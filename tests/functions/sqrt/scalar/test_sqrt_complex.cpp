// Complex square roots: special values and sample results (a table per type
// and level), the accuracy of each level against MPFR over random inputs of
// every magnitude, la = ha for complex double, the fast-path boundaries of
// complex float, and computing in place. No input reports a status.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdint>
#include <random>

#include "functions/sqrt/scalar/sqrt_c_body.hpp"
#include "functions/sqrt/scalar/sqrt_scalar.hpp"
#include "sqrt_test_util.hpp"

namespace scalar = veld::crux::vm::detail::gpu::zanth::scalar;
using namespace sqrt_test;

namespace {

using cf = std::complex<float>;
using cd = std::complex<double>;
template <class T>
using functor = int (*)(const std::complex<T>*, std::complex<T>*);

enum levels : unsigned { ep = 1, la = 2, ha = 4, all = 7 };

const functor<float> kFloat[] = {scalar::sqrt_c_ep_gen, scalar::sqrt_c_la_gen, scalar::sqrt_c_ha_gen};
const functor<double> kDouble[] = {scalar::sqrt_z_ep_gen, scalar::sqrt_z_la_gen, scalar::sqrt_z_ha_gen};

template <class T>
struct row {
  T re, im, out_re, out_im;
  unsigned levels;
};

template <class T>
void check_rows(const functor<T> (&fs)[3], std::initializer_list<row<T>> rows) {
  for (const auto& r : rows)
    for (int l = 0; l < 3; ++l) {
      if (!(r.levels & (1u << l))) continue;
      const std::complex<T> a(r.re, r.im);
      std::complex<T> y(T(7), T(7));
      EXPECT_EQ(fs[l](&a, &y), 0);
      EXPECT_TRUE(same(y.real(), r.out_re) && same(y.imag(), r.out_im))
          << "level " << l << ": sqrt(" << r.re << ", " << r.im << ") = (" << y.real() << ", " << y.imag()
          << "), expected (" << r.out_re << ", " << r.out_im << ")";
    }
}

constexpr float kInfF = INFINITY;
constexpr double kInf = INFINITY;
const float kNaNF = std::nanf("");
const double kNaN = std::nan("");

}  // namespace

TEST(SqrtComplexFloat, SpecialValuesAndSamples) {
  check_rows<float>(kFloat, {
      {0.0f, 0.0f, 0.0f, 0.0f, all},            {-0.0f, 0.0f, 0.0f, 0.0f, all},
      {0.0f, -0.0f, 0.0f, -0.0f, all},          {-0.0f, -0.0f, 0.0f, -0.0f, all},
      {1.0f, kInfF, kInfF, kInfF, all},         {kNaNF, kInfF, kInfF, kInfF, all},
      {-kInfF, kInfF, kInfF, kInfF, all},       {kNaNF, -kInfF, kInfF, -kInfF, all},
      {-3.0f, -kInfF, kInfF, -kInfF, all},      {kInfF, 1.0f, kInfF, 0.0f, all},
      {kInfF, -1.0f, kInfF, -0.0f, all},        {-kInfF, 1.0f, 0.0f, kInfF, all},
      {-kInfF, -1.0f, 0.0f, -kInfF, all},       {kInfF, kNaNF, kInfF, kNaNF, all},
      {-kInfF, kNaNF, kNaNF, kInfF, all},       {kNaNF, 1.0f, kNaNF, kNaNF, all},
      {1.0f, kNaNF, kNaNF, kNaNF, all},         {kNaNF, kNaNF, kNaNF, kNaNF, all},
      {3.0f, 4.0f, 2.0f, 1.0f, all},            {-3.0f, 4.0f, 1.0f, 2.0f, all},
      {3.0f, -4.0f, 2.0f, -1.0f, all},          {-3.0f, -4.0f, 1.0f, -2.0f, all},
      {4.0f, 0.0f, 2.0f, 0.0f, all},            {-4.0f, 0.0f, 0.0f, 2.0f, all},
      {-4.0f, -0.0f, 0.0f, -2.0f, all},         {0.0f, 2.0f, 1.0f, 1.0f, all},
      {-0.0f, 2.0f, 1.0f, 1.0f, all},           {0.0f, -2.0f, 1.0f, -1.0f, all},
      // Largest finite parts and the smallest subnormal: the special path.
      {FLT_MAX, FLT_MAX, 2.0267144e19f, 8.3949258e18f, all},
      {1.4e-45f, 0.0f, 3.743392e-23f, 0.0f, all},
      {-1.4e-45f, 0.0f, 0.0f, 3.743392e-23f, all},
  });
}

// The fast path covers larger magnitudes from 2^-100 to 2^126, both included.
TEST(SqrtComplexFloat, FastPathBoundaries) {
  namespace m = scalar::sqrt_c_method;
  struct row {
    uint32_t larger;
    bool special;
  };
  const row rows[] = {{0x0D800000, false}, {0x0D7FFFFF, true}, {0x7E800000, false}, {0x7E800001, true},
                      {0x00000000, true},  {0x00000001, true}, {0x3F800000, false}, {0x7F800000, true},
                      {0x7FC00000, true}};
  for (const auto& r : rows) EXPECT_EQ(m::takes_special_path(r.larger), r.special) << std::hex << r.larger;
  // On both sides of each boundary the results stay accurate (the paths meet).
  for (float x : {0x1p-100f, std::nextafter(0x1p-100f, 0.0f), 0x1p126f, std::nextafter(0x1p126f, kInfF)})
    for (auto f : kFloat) {
      const cf a(x, x / 3.0f);
      cf y;
      f(&a, &y);
      EXPECT_NEAR(y.real() / std::sqrt(std::abs(std::complex<double>(a)) / 2 + x / 2.0), 1.0, 1e-6) << x;
    }
}

TEST(SqrtComplexDouble, SpecialValuesAndSamples) {
  check_rows<double>(kDouble, {
      {0.0, 0.0, 0.0, 0.0, all},           {-0.0, 0.0, 0.0, 0.0, all},
      {0.0, -0.0, 0.0, -0.0, all},         {-0.0, -0.0, 0.0, -0.0, all},
      {-4.0, 0.0, 0.0, 2.0, all},          {-4.0, -0.0, 0.0, -2.0, all},
      {4.0, -0.0, 2.0, -0.0, all},         {0.0, 2.0, 1.0, 1.0, all},
      {-0.0, 2.0, 1.0, 1.0, all},          {0.0, -2.0, 1.0, -1.0, all},
      {kNaN, kInf, kInf, kInf, all},       {-kInf, -kInf, kInf, -kInf, all},
      {kInf, -1.0, kInf, -0.0, all},       {-kInf, -1.0, 0.0, -kInf, all},
      {kInf, kNaN, kInf, kNaN, all},       {-kInf, kNaN, kNaN, kInf, all},
      {1.0, kNaN, kNaN, kNaN, all},        {kNaN, 1.0, kNaN, kNaN, all},
      {4.9406564584124654e-324, 0.0, 2.2227587494850775e-162, 0.0, all},
      {DBL_MAX, DBL_MAX, 1.4730945569055652e154, 6.1017574412827024e153, la | ha},
      {-2.0, -1e-320, 3.538e-321, -1.4142135623730951, la | ha},
      {3.0, 4.0, 1.9999999999999998, 1.0, ep},
      {2.0, 0.0, 1.4142135623730945, 0.0, ep},
      {3.0, 4.0, 2.0, 1.0, la | ha},
      {2.0, 0.0, 1.4142135623730951, 0.0, la | ha},
  });
  // A NaN with a finite partner gives a positive quiet NaN in both parts.
  for (auto f : kDouble) {
    const cd a(-1.0, -kNaN);
    cd y;
    f(&a, &y);
    EXPECT_FALSE(std::signbit(y.real()) || std::signbit(y.imag()));
    EXPECT_NE(bits64(y.real()) & 0x0008000000000000ull, 0u);
  }
  // The largest finite parts stay finite at ep too.
  const cd big(DBL_MAX, DBL_MAX);
  cd y;
  scalar::sqrt_z_ep_gen(&big, &y);
  EXPECT_TRUE(std::isfinite(y.real()) && std::isfinite(y.imag()));
}

// Random inputs of every magnitude (and sign), both parts against MPFR, in
// ulps of each part. Bounds are the levels' design figures.
template <class T, class Draw>
void check_accuracy(const functor<T> (&fs)[3], const double (&bounds)[3], Draw draw, int n) {
  constexpr int p = std::numeric_limits<T>::digits;
  constexpr int emin = std::numeric_limits<T>::min_exponent - p;
  std::mt19937_64 gen(11);
  mpfr_t re, im;
  mpfr_inits2(256, re, im, (mpfr_ptr)0);
  double worst[3] = {0, 0, 0};
  for (int i = 0; i < n; ++i) {
    const T x = draw(gen), y = draw(gen);
    complex_sqrt_exact(re, im, x, y);
    const std::complex<T> a(x, y);
    for (int l = 0; l < 3; ++l) {
      std::complex<T> r;
      fs[l](&a, &r);
      const double e = std::max(ulp_error(r.real(), re, p, emin), ulp_error(r.imag(), im, p, emin));
      worst[l] = std::max(worst[l], e);
      ASSERT_LE(e, bounds[l]) << "level " << l << " sqrt(" << x << ", " << y << ")";
    }
  }
  mpfr_clears(re, im, (mpfr_ptr)0);
  std::printf("max ulp: ep %.3f la %.3f ha %.3f\n", worst[0], worst[1], worst[2]);
}

TEST(SqrtComplexFloat, AccuracyOfEachLevel) {
  auto draw = [](std::mt19937_64& g) {
    const uint32_t u = static_cast<uint32_t>(g());
    const float v = f32(u & 0xFF7FFFFFu);  // finite, every exponent
    return v;
  };
  // ep: plain float; la: a few ulps; ha: within one ulp.
  const double bounds[3] = {4.0, 3.0, 1.0};
  check_accuracy<float>(kFloat, bounds, draw, 200000);
  // Near the real axis and of similar size, where the fast path is closest to cancellation.
  auto near = [](std::mt19937_64& g) {
    return std::ldexp(static_cast<float>(g() % 1000000) / 1000000.0f + 0.5f, static_cast<int>(g() % 40) - 20) *
           (g() & 1 ? 1.0f : -1.0f);
  };
  check_accuracy<float>(kFloat, bounds, near, 100000);
}

TEST(SqrtComplexDouble, AccuracyOfEachLevel) {
  auto draw = [](std::mt19937_64& g) { return f64(g() & 0xFFEFFFFFFFFFFFFFull); };
  // ep: first-order corrections of single-precision seeds, about 45 correct
  // bits (measured 154 ulps); la = ha: within one ulp.
  const double bounds[3] = {256.0, 1.0, 1.0};
  check_accuracy<double>(kDouble, bounds, draw, 200000);
}

TEST(SqrtComplexDouble, LaAndHaAreOneFunction) {
  std::mt19937_64 gen(5);
  for (int i = 0; i < 100000; ++i) {
    const cd a(f64(gen()), f64(gen()));
    cd y1, y2;
    scalar::sqrt_z_la_gen(&a, &y1);
    scalar::sqrt_z_ha_gen(&a, &y2);
    ASSERT_EQ(bits64(y1.real()), bits64(y2.real()));
    ASSERT_EQ(bits64(y1.imag()), bits64(y2.imag()));
  }
}

TEST(SqrtComplex, InPlace) {
  cf f(-3.0f, 4.0f);
  EXPECT_EQ(scalar::sqrt_c_la_gen(&f, &f), 0);
  EXPECT_EQ(f, cf(1.0f, 2.0f));
  cd d(3.0, -4.0);
  EXPECT_EQ(scalar::sqrt_z_ha_gen(&d, &d), 0);
  EXPECT_EQ(d, cd(2.0, -1.0));
}
