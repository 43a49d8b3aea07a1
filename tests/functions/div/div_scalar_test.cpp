// Division's scalar functors: the values and statuses that matter, bit for
// bit, for every variant (twins included), accuracy against correctly
// rounded quotients, and the complex ep quotients of finite operands staying
// finite and non-zero where the exact quotient is in range.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "common/v21_edges.hpp"
#include "functions/div/scalar/div_scalar.hpp"

namespace {

namespace scalar = veld::crux::vm::detail::gpu::zanth::scalar;
using v21_edges::same_value;
using cf = std::complex<float>;
using cd = std::complex<double>;

constexpr float kInfF = std::numeric_limits<float>::infinity();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr float kNanF = std::numeric_limits<float>::quiet_NaN();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

template <class T>
using functor = int (*)(const T*, const T*, T*);

template <class T>
struct Case {
  T a, b, y;
  int st;
};

template <class T>
void check(const char* what, std::initializer_list<functor<T>> fs, std::initializer_list<Case<T>> cases) {
  int k = 0;
  for (functor<T> f : fs) {
    int row = 0;
    for (const Case<T>& c : cases) {
      T y{};
      const int st = f(&c.a, &c.b, &y);
      EXPECT_TRUE(same_value(y, c.y)) << what << " functor " << k << " row " << row;
      EXPECT_EQ(st, c.st) << what << " functor " << k << " row " << row;
      // In place: the output may be either input.
      T a = c.a, b = c.b;
      EXPECT_EQ(f(&a, &b, &a), c.st);
      EXPECT_TRUE(same_value(a, c.y)) << what << " in place of a, functor " << k << " row " << row;
      a = c.a;
      EXPECT_EQ(f(&a, &b, &b), c.st);
      EXPECT_TRUE(same_value(b, c.y)) << what << " in place of b, functor " << k << " row " << row;
      ++row;
    }
    ++k;
  }
}

sycl::half h(std::uint16_t u) {
  sycl::half v;
  std::memcpy(&v, &u, 2);
  return v;
}

// ---- real ---------------------------------------------------------------------

TEST(DivScalar, RealSpecialOperandsAndTheZeroDivisorStatus) {
  // The same table holds at every accuracy of float and double.
  check<float>("float", {scalar::div_s_ep_gen, scalar::div_s_ep_nofp64, scalar::div_s_la_gen, scalar::div_s_la_nofp64,
                         scalar::div_s_ha_fp64only},
               {
                   {1.0f, 0.0f, kInfF, 2},
                   {1.0f, -0.0f, -kInfF, 2},
                   {0.0f, 0.0f, kNanF, 2},
                   {kNanF, -0.0f, kNanF, 2},
                   {-kInfF, 0.0f, -kInfF, 2},
                   {1.0f, kInfF, 0.0f, 0},
                   {-1.0f, kInfF, -0.0f, 0},
                   {kInfF, kInfF, kNanF, 0},
                   {1.0f, kNanF, kNanF, 0},
                   {1e38f, 1e-3f, kInfF, 0},  // overflow without a status
                   {1e-5f, 1e-40f, 1e-5f / 1e-40f, 0},  // subnormal divisor: divided directly
                   // Zero quotients carry sign(a) XOR sign(b) on every path.
                   {-0.0f, 2.0f, -0.0f, 0},
                   {0.0f, -2.0f, -0.0f, 0},
                   {0.0f, 2.0f, 0.0f, 0},
                   {-0.0f, -2.0f, 0.0f, 0},
                   {-0.0f, 1e-40f, -0.0f, 0},
                   {-1e-30f, 1e30f, -0.0f, 0},
                   {6.0f, 3.0f, 2.0f, 0},
                   {1.0f, 0x1p126f, 0x1p-126f, 0},
               });
  check<double>("double", {scalar::div_d_ep_gen, scalar::div_d_la_gen, scalar::div_d_ha_gen},
                {
                    {1.0, 0.0, kInf, 2},
                    {kNan, 0.0, kNan, 2},
                    {kInf, -0.0, -kInf, 2},
                    {0.0, -0.0, kNan, 2},
                    {1.0, 4.9e-324, kInf, 0},  // subnormal divisor: no status
                    {1e308, 1e-10, kInf, 0},
                    {-0.0, 2.0, -0.0, 0},
                    {1.0, 3.0, 1.0 / 3.0, 0},
                    {1.0, -kInf, -0.0, 0},
                });
}

TEST(DivScalar, HalfThroughFloat) {
  check<sycl::half>("half",
                    {scalar::div_h_ep_gen_fp32cast, scalar::div_h_la_gen_fp32cast, scalar::div_h_ha_gen_fp32cast,
                     scalar::div_h_ep_nofp64_fp32cast, scalar::div_h_la_nofp64_fp32cast,
                     scalar::div_h_ha_nofp64_fp32cast},
                    {
                        {h(0x3C00), h(0x0000), h(0x7C00), 2},  // 1 / +0
                        {h(0x3C00), h(0x8000), h(0xFC00), 2},  // 1 / -0
                        {h(0x0000), h(0x0000), h(0x7E00), 2},  // 0 / 0: a NaN
                        {h(0x7BFF), h(0x3800), h(0x7C00), 0},  // 65504 / 0.5 overflows, no status
                        {h(0x0003), h(0x4000), h(0x0002), 0},  // 1.5 * 2^-24: ties to even
                        {h(0x8000), h(0x4000), h(0x8000), 0},  // -0 / 2 = -0
                        {h(0x4200), h(0x4000), h(0x3E00), 0},  // 3 / 2
                        {h(0x3C00), h(0x7C00), h(0x0000), 0},  // 1 / inf
                        {h(0x7C00), h(0x7C00), h(0x7E00), 0},  // inf / inf
                    });
}

// Float: ha is correctly rounded; la and ep stay within their bounds; every
// half quotient (float ep between conversions) is the correctly rounded one.
TEST(DivScalar, RealAccuracy) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<std::uint32_t> bits(0x00800000u, 0x7E7FFFFFu);
  int ha_off = 0, la_off = 0, ep_off = 0;
  for (int i = 0; i < 200000; ++i) {
    float a, b;
    const std::uint32_t ua = bits(rng), ub = bits(rng) % 0x0F000000u + 0x38000000u;  // b around 2^-15 .. 2^15
    std::memcpy(&a, &ua, 4);
    std::memcpy(&b, &ub, 4);
    const float want = static_cast<float>(static_cast<double>(a) / static_cast<double>(b));
    float y;
    scalar::div_s_ha_fp64only(&a, &b, &y);
    ha_off += y != want;
    if (std::isinf(want)) continue;
    scalar::div_s_la_gen(&a, &b, &y);
    la_off += y != want;
    EXPECT_LE(std::fabs(y - want), std::fabs(std::nextafter(want, kInfF) - want)) << a << " / " << b;
    scalar::div_s_ep_gen(&a, &b, &y);
    ep_off += y != want;
    EXPECT_LE(std::fabs(y - want), 2 * std::fabs(std::nextafter(want, kInfF) - want)) << a << " / " << b;
  }
  EXPECT_EQ(ha_off, 0);
  EXPECT_GT(ep_off, 0);  // the twice-rounded ep quotient is off now and then
  std::printf("float quotients off the correctly rounded one: ha %d, la %d, ep %d of 200000\n", ha_off, la_off,
              ep_off);
  for (std::uint32_t ua = 0; ua < 0x7C00; ua += 7) {
    for (std::uint32_t ub = 0x0001; ub < 0x7C00; ub += 331) {
      const sycl::half a = h(static_cast<std::uint16_t>(ua)), b = h(static_cast<std::uint16_t>(ub));
      const sycl::half want = sycl::half(static_cast<float>(static_cast<double>(static_cast<float>(a)) /
                                                            static_cast<double>(static_cast<float>(b))));
      sycl::half y;
      scalar::div_h_ep_gen_fp32cast(&a, &b, &y);
      ASSERT_TRUE(same_value(y, want)) << std::hex << ua << " / " << ub;
    }
  }
}

// ---- complex float -----------------------------------------------------------------

TEST(DivScalar, ComplexFloatLaHa) {
  check<cf>("complex float la/ha", {scalar::div_c_la_gen, scalar::div_c_ha_gen},
            {
                {{1, 2}, {3, 4}, {0.44f, 0.08f}, 0},
                {{1e30f, 0}, {2e19f, 0}, {5e10f, 0}, 0},
                {{1, 0}, {1e-23f, 0}, {static_cast<float>(1.0 / static_cast<double>(1e-23f)), 0}, 0},
                {{3e38f, 3e38f}, {0.5f, 0.5f}, {kInfF, 0}, 4},
                {{1, 2}, {1e-40f, 0}, {kInfF, kInfF}, 4},
                // Zero divisors: no status.
                {{1, 1}, {0.0f, 0.0f}, {kInfF, kInfF}, 0},
                {{1, 1}, {-0.0f, 0.0f}, {-kInfF, -kInfF}, 0},
                {{1, 0}, {0.0f, 0.0f}, {kInfF, kNanF}, 0},
                {{0, 0}, {0, 0}, {kNanF, kNanF}, 0},
                {{kNanF, 1}, {0, 0}, {kNanF, kNanF}, 0},
                {{kNanF, kInfF}, {0.0f, 0}, {kNanF, kInfF}, 0},
                // Infinite divisors.
                {{1, 2}, {kInfF, 0}, {0.0f, 0.0f}, 0},
                {{1, 2}, {-kInfF, 0}, {-0.0f, -0.0f}, 0},
                {{1, 2}, {kInfF, kNanF}, {0.0f, 0.0f}, 0},
                {{3e38f, 3e38f}, {kInfF, kInfF}, {0.0f, 0.0f}, 0},
                // Infinite dividends.
                {{kInfF, 0}, {1, 1}, {kInfF, -kInfF}, 0},
                {{kInfF, kNanF}, {1, 0}, {kInfF, kNanF}, 0},
                {{kInfF, 1}, {kInfF, 1}, {kNanF, kNanF}, 0},
                {{kNanF, 0}, {1, 0}, {kNanF, kNanF}, 0},
            });
}

TEST(DivScalar, ComplexFloatEp) {
  check<cf>("complex float ep", {scalar::div_c_ep_gen},
            {
                {{1, 2}, {3, 4}, {0.44f, 0.08f}, 0},
                {{3e38f, 3e38f}, {0.5f, 0.5f}, {kInfF, 0}, 0},
                // |b|^2 beyond the float range: the double reciprocal keeps
                // the quotient of finite operands.
                {{1e30f, 0}, {2e19f, 0}, {5e10f, 0}, 0},
                {{1, 0}, {1e-23f, 0}, {static_cast<float>(1.0 / static_cast<double>(1e-23f)), 0}, 0},
                {{1, 2}, {1e-40f, 0}, {kInfF, kInfF}, 0},
                // No special cases: zero and infinite divisors give NaN.
                {{1, 1}, {0, 0}, {kNanF, kNanF}, 0},
                {{1, 2}, {kInfF, 0}, {kNanF, kNanF}, 0},
                {{kInfF, 0}, {1, 1}, {kInfF, -kInfF}, 0},
                {{kInfF, kNanF}, {1, 0}, {kNanF, kNanF}, 0},
            });
}

// ---- complex double -----------------------------------------------------------------

TEST(DivScalar, ComplexDoubleLaHa) {
  const double tiny = 1.0 / 1e308;  // the subnormal nearest 1e-308
  check<cd>("complex double la/ha", {scalar::div_z_la_gen, scalar::div_z_ha_gen},
            {
                {{1, 2}, {3, 4}, {0.44, 0.08}, 0},
                {{0, 0}, {0, 0}, {kNan, kNan}, 0},
                {{1, 2}, {0, 0}, {kInf, kInf}, 0},
                {{1, 0}, {0, 0}, {kInf, kNan}, 0},
                {{1, 2}, {-0.0, 0}, {-kInf, -kInf}, 0},
                {{1, 2}, {0, -0.0}, {kInf, kInf}, 0},
                {{kInf, 0}, {0, 0}, {kInf, kNan}, 0},
                {{kNan, kInf}, {0, 0}, {kNan, kInf}, 0},
                {{kNan, 1}, {0, 0}, {kNan, kNan}, 0},
                {{kInf, 0}, {1, 2}, {kInf, -kInf}, 0},
                {{kInf, kNan}, {1, 2}, {kInf, -kInf}, 0},
                {{kInf, 0}, {0, 1}, {kNan, -kInf}, 0},
                {{1, 2}, {kInf, 0}, {0.0, 0.0}, 0},
                {{1, -2}, {kInf, 0}, {0.0, -0.0}, 0},
                {{1, 2}, {-kInf, kInf}, {0.0, -0.0}, 0},
                {{1, 2}, {kNan, kInf}, {0.0, -0.0}, 0},
                {{1.5e308, 1.5e308}, {kInf, kInf}, {0.0, 0.0}, 0},
                {{kInf, 0}, {kInf, 0}, {kNan, kNan}, 0},
                {{kInf, 1}, {kNan, 1}, {kNan, kNan}, 0},
                {{kNan, 0}, {1, 2}, {kNan, kNan}, 0},
                {{-0.0, -0.0}, {1, 2}, {-0.0, 0.0}, 0},
                {{3, 1}, {0, 2}, {0.5, -1.5}, 0},
                {{3, -0.0}, {0, 2}, {0.0, -1.5}, 0},
                {{1e300, 2}, {0, 1e-300}, {2 / 1e-300, -kInf}, 4},
                {{1e300, 2}, {1e-300, 0}, {kInf, 2 / 1e-300}, 4},
                {{1e300, 1e300}, {1e-300, 1e-300}, {kInf, 0}, 4},
                {{1.7e308, 1.7e308}, {0.5, 0.5}, {kInf, 0}, 4},
                {{5e-324, 0}, {1e300, 1e300}, {0.0, -0.0}, 0},
                {{1, 1}, {1e308, 1e308}, {tiny, 0}, 0},
                {{1, 1e300}, {1e-300, 1}, {1e300, 7.756385209041318e-17}, 0},
                // The fast range is inclusive at both ends of the upper word.
                {{0x1p-459, 0x1p-459}, {0x1p-459, 0x1p-459}, {1, 0}, 0},
                {{7.250791931118321e+141, 1}, {1, 0}, {7.250791931118321e+141, 1}, 0},
            });
}

// The remaining rows are fixed only to the nearest double: compare with the
// quotient of the operands in quadruple precision.
cd exact_quotient(cd a, cd b) {
  using q = __float128;
  const q ar = a.real(), ai = a.imag(), br = b.real(), bi = b.imag();
  const q d = br * br + bi * bi;
  return {static_cast<double>((ar * br + ai * bi) / d), static_cast<double>((ai * br - ar * bi) / d)};
}

double ulps(double got, double want) {
  if (got == want) return 0;
  const double u = std::fabs(std::nextafter(want, kInf) - want);
  return std::fabs(got - want) / u;
}

TEST(DivScalar, ComplexDoubleLaWithinOneUlp) {
  const cd a{1e-310, 1e-310}, b{1e-310, 2e-310};
  cd y;
  EXPECT_EQ(scalar::div_z_la_gen(&a, &b, &y), 0);
  const cd want = exact_quotient(a, b);
  EXPECT_LE(ulps(y.real(), want.real()), 1.0);
  EXPECT_LE(ulps(y.imag(), want.imag()), 1.0);
  EXPECT_NEAR(y.real(), 0.6, 1e-15);
  EXPECT_NEAR(y.imag(), -0.2, 1e-15);

  // Random operands over the whole exponent range, fast and scaled paths.
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> mant(1.0, 2.0);
  std::uniform_int_distribution<int> ex(-1000, 1000), sign(0, 1);
  auto part = [&](int spread) {
    const double v = std::ldexp(mant(rng), ex(rng) % spread);
    return sign(rng) ? -v : v;
  };
  double worst = 0;
  for (int i = 0; i < 100000; ++i) {
    const int spread = (i % 2) ? 400 : 1001;
    const cd a{part(spread), part(spread)}, b{part(spread), part(spread)};
    const cd want = exact_quotient(a, b);
    if (!std::isnormal(want.real()) || !std::isnormal(want.imag())) continue;
    cd y;
    scalar::div_z_la_gen(&a, &b, &y);
    worst = std::max({worst, ulps(y.real(), want.real()), ulps(y.imag(), want.imag())});
  }
  EXPECT_LE(worst, 1.0);
}

TEST(DivScalar, ComplexDoubleEp) {
  check<cd>("complex double ep", {scalar::div_z_ep_gen},
            {
                {{1, 2}, {0, 0}, {kNan, kNan}, 0},
                {{kInf, 0}, {1, 2}, {kNan, kNan}, 0},
                {{1, 2}, {kInf, 0}, {kNan, kNan}, 0},
                {{1e150, 1e150}, {1e150, 1e150}, {0.9999999999999999, 0}, 0},
            });
  // A zero part of b against a large part of a: the zero terms take no part
  // in the scale, so the finite part stays finite.
  const cd a{1e300, 2}, b{1e-300, 0};
  cd y;
  EXPECT_EQ(scalar::div_z_ep_gen(&a, &b, &y), 0);
  EXPECT_EQ(y.real(), kInf);
  EXPECT_LE(ulps(y.imag(), 2 / 1e-300), 2.0);
  // Parts of b far apart and a large part of a: a non-zero term's scale
  // factor overflows; the element takes the la quotient.
  const cd e{0x1.df0c3f01f65dp+108, -0x1.71fe91e69fd9ap+415}, f{-0x1.dcb3ffece2b03p-821, -0x0.0000000000002p-1022};
  cd la;
  scalar::div_z_la_gen(&e, &f, &la);
  EXPECT_EQ(scalar::div_z_ep_gen(&e, &f, &y), 0);
  EXPECT_TRUE(same_value(y, la));
  EXPECT_TRUE(std::isfinite(y.real()));  // about 2^983; the imaginary part overflows
  // In place as well.
  cd g = e;
  scalar::div_z_ep_gen(&g, &f, &g);
  EXPECT_TRUE(same_value(g, la));
  const cd c{1, 2}, d{3, 4};
  scalar::div_z_ep_gen(&c, &d, &y);
  EXPECT_LE(ulps(y.real(), 0.44), 1.0);
  EXPECT_LE(ulps(y.imag(), 0.08), 1.0);
}

// ep: finite operands and a non-zero divisor give a finite, non-zero part
// wherever the exact quotient's part is well inside the range, and close to
// it, over every float and every double operand (zero parts included).
TEST(DivScalar, ComplexEpQuotientsOfFiniteOperandsStayInRange) {
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> mant(1.0, 2.0);
  std::uniform_int_distribution<int> ex(-1074, 1023), sign(0, 1), zero(0, 9);
  int checked = 0;
  for (int i = 0; i < 200000; ++i) {
    auto dpart = [&] { return zero(rng) == 0 ? 0.0 : (sign(rng) ? -1 : 1) * std::ldexp(mant(rng), ex(rng)); };
    const cd a{dpart(), dpart()}, b{dpart(), dpart()};
    if (b == cd(0, 0) || !std::isfinite(std::abs(a.real())) || !std::isfinite(b.real()) ||
        !std::isfinite(b.imag()) || !std::isfinite(a.imag()))
      continue;
    const cd want = exact_quotient(a, b);
    cd y;
    scalar::div_z_ep_gen(&a, &b, &y);
    for (int k = 0; k < 2; ++k) {
      const double w = k ? want.imag() : want.real(), g = k ? y.imag() : y.real();
      if (std::fabs(w) < 0x1p-1000 || std::fabs(w) > 0x1p1000) continue;
      ++checked;
      ASSERT_TRUE(std::isfinite(g) && g != 0) << std::hexfloat << a << " / " << b << " part " << k << " " << g;
      ASSERT_LE(std::fabs(g - w) / std::fabs(w), 0x1p-40) << std::hexfloat << a << " / " << b << " part " << k;
    }
  }
  EXPECT_GT(checked, 1000);
  std::uniform_int_distribution<int> fe(-149, 127);
  for (int i = 0; i < 200000; ++i) {
    auto fpart = [&] {
      return zero(rng) == 0 ? 0.0f
                            : static_cast<float>((sign(rng) ? -1 : 1) * std::ldexp(mant(rng), fe(rng)));
    };
    const cf a{fpart(), fpart()}, b{fpart(), fpart()};
    if (b == cf(0, 0)) continue;
    const cd want = exact_quotient(cd(a.real(), a.imag()), cd(b.real(), b.imag()));
    cf y;
    scalar::div_c_ep_gen(&a, &b, &y);
    for (int k = 0; k < 2; ++k) {
      const double w = k ? want.imag() : want.real();
      const float g = k ? y.imag() : y.real();
      if (std::fabs(w) < 0x1p-120 || std::fabs(w) > 0x1p120) continue;
      ASSERT_TRUE(std::isfinite(g) && g != 0) << std::hexfloat << a << " / " << b << " part " << k << " " << g;
      ASSERT_LE(std::fabs(g - w) / std::fabs(w), 0x1p-20) << std::hexfloat << a << " / " << b << " part " << k;
    }
  }
}

}  // namespace
