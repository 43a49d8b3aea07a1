// Multiplication's scalar functors: the values and statuses that matter, bit
// for bit, for every variant, accuracy of the complex products against
// quadruple precision, and one table of complex operand pairs on which the
// la, gen ha and table-free ha products agree in status (and in value where
// an operand is not finite).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "common/v21_edges.hpp"
#include "functions/mul/scalar/mul_scalar.hpp"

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

// One row: operands, product, and the status of each functor in the list.
template <class T>
struct Case {
  T a, b, y;
  std::vector<int> st;
};

template <class T>
void check(const char* what, std::vector<functor<T>> fs, std::initializer_list<Case<T>> cases) {
  int row = 0;
  for (const Case<T>& c : cases) {
    for (std::size_t k = 0; k < fs.size(); ++k) {
      const int want_st = c.st.size() == 1 ? c.st[0] : c.st.at(k);
      T y{};
      EXPECT_EQ(fs[k](&c.a, &c.b, &y), want_st) << what << " functor " << k << " row " << row;
      EXPECT_TRUE(same_value(y, c.y)) << what << " functor " << k << " row " << row;
      T a = c.a, b = c.b;
      fs[k](&a, &b, &b);
      EXPECT_TRUE(same_value(b, c.y)) << what << " in place, functor " << k << " row " << row;
    }
    ++row;
  }
}

sycl::half h(std::uint16_t u) {
  sycl::half v;
  std::memcpy(&v, &u, 2);
  return v;
}

TEST(MulScalar, RealProductsWithThePositiveZeroAddend) {
  check<float>("float", {scalar::mul_s_ep_gen, scalar::mul_s_la_gen, scalar::mul_s_ha_gen},
               {
                   {-0.0f, 3.0f, 0.0f, {0}},
                   {2.0f, -0.0f, 0.0f, {0}},
                   {1e-30f, -1e-30f, -0.0f, {0}},
                   {3e38f, 3e38f, kInfF, {0}},
                   {kInfF, 0.0f, kNanF, {0}},
                   {1.5f, -3.0f, -4.5f, {0}},
                   {0x1.000002p0f, 0x1.000002p0f, 0x1.000004p0f, {0}},
               });
  check<double>("double", {scalar::mul_d_ep_gen, scalar::mul_d_la_gen, scalar::mul_d_ha_gen},
                {
                    {-0.0, 3.0, 0.0, {0}},
                    {1e-200, -1e-200, -0.0, {0}},
                    {1e200, 1e200, kInf, {0}},
                    {0.1, 3.0, 0.1 * 3.0, {0}},
                });
  // Half: the correctly rounded product (ties to even, also below 2^-14).
  check<sycl::half>("half", {scalar::mul_h_ep_gen_fp32cast, scalar::mul_h_la_gen_fp32cast,
                             scalar::mul_h_ha_gen_fp32cast},
                    {
                        {h(0x3C00), h(0x4000), h(0x4000), {0}},
                        {h(0x5C00), h(0x5C00), h(0x7C00), {0}},
                        {h(0x7BFF), h(0x3C00), h(0x7BFF), {0}},
                        {h(0x3C01), h(0x3C01), h(0x3C02), {0}},
                        {h(0x0001), h(0x3800), h(0x0000), {0}},
                        {h(0x0003), h(0x3800), h(0x0002), {0}},
                        {h(0x0C00), h(0x0C00), h(0x0001), {0}},
                        {h(0x8000), h(0x4200), h(0x0000), {0}},
                    });
}

// Columns: ep, la, gen ha, nolut ha.
TEST(MulScalar, ComplexFloat) {
  check<cf>("complex float",
            {scalar::mul_c_ep_gen, scalar::mul_c_la_gen, scalar::mul_c_ha_gen, scalar::mul_c_ha_nolut},
            {
                {{1, 2}, {3, 4}, {-5, 10}, {0}},
                {{1 + 0x1p-12f, 1}, {1 - 0x1p-12f, 1}, {-0x1p-24f, 2}, {0}},
                // Overflow: every method but ep reports it (the table-free
                // fast path included).
                {{0x1p100f, 0x1p100f}, {0x1p100f, 0x1p100f}, {0, kInfF}, {0, 4, 4, 4}},
                {{3e38f, 3e38f}, {3e38f, 0}, {kInfF, kInfF}, {0, 4, 4, 4}},
                // Non-finite operands: the gen special values everywhere.
                {{kInfF, 0}, {0, 1}, {kNanF, kInfF}, {0}},
                {{kInfF, 0}, {1, 0}, {kInfF, kNanF}, {0}},
                {{0, 0}, {kInfF, 1}, {kNanF, kNanF}, {0}},
                {{kInfF, kInfF}, {1, 1}, {kNanF, kInfF}, {0}},
                {{1, 1}, {kInfF, kNanF}, {kInfF, kInfF}, {0}},
                {{1, kNanF}, {kInfF, 0}, {kNanF, kNanF}, {0}},
                {{kInfF, 1}, {kNanF, 2}, {kNanF, kNanF}, {0}},
                {{kInfF, kNanF}, {2, 3}, {kInfF, kInfF}, {0}},
                // Underflow: only the table-free slow path reports it.
                {{0x1p-140f, 0x1p-140f}, {0x1p-10f, 0x1p-10f}, {0, 0x1p-149f}, {0, 0, 0, 8}},
                {{0x1p-127f, 1}, {0x1p127f, 1}, {0, 0x1p127f}, {0, 0, 0, 8}},
                {{1e-30f, 1e-30f}, {1e-30f, 0}, {0, 0}, {0}},
                {{-0.0f, 0}, {1, 0}, {-0.0f, 0}, {0}},
            });
}

TEST(MulScalar, ComplexDouble) {
  check<cd>("complex double",
            {scalar::mul_z_ep_gen, scalar::mul_z_la_gen, scalar::mul_z_ha_gen, scalar::mul_z_ha_nolut},
            {
                {{1, 2}, {3, 4}, {-5, 10}, {0}},
                {{1 + 0x1p-30, 1}, {1 - 0x1p-30, 1}, {-0x1p-60, 2}, {0}},
                {{0x1p600, 1}, {0x1p600, 1}, {kInf, 0x1p601}, {0, 4, 4, 4}},
                {{0x1p1023, 0x1p1023}, {0x1p1023, -0x1p1023}, {kInf, 0}, {0, 4, 4, 4}},
                {{kInf, 0}, {1, 0}, {kInf, kNan}, {0}},
                {{0, 0}, {kInf, 1}, {kNan, kNan}, {0}},
                {{kInf, kInf}, {1, 0}, {kInf, kInf}, {0}},
                {{kInf, 0}, {kInf, 0}, {kInf, kNan}, {0}},
                {{kInf, kNan}, {1, 1}, {kInf, kInf}, {0}},
                {{0x1p-1074, 0x1p-1074}, {0.5, 0.5}, {0, 0x1p-1074}, {0, 0, 0, 8}},
                {{0x1p-1023, 1}, {0x1p1023, 1}, {0, 0x1p1023}, {0, 0, 0, 8}},
                {{-0.0, 0}, {1, 1}, {-0.0, 0}, {0}},
                {{1, -0.0}, {0, -1}, {0, -1}, {0}},
            });
}

cd exact_product(cd a, cd b) {
  using q = __float128;
  const q ar = a.real(), ai = a.imag(), br = b.real(), bi = b.imag();
  return {static_cast<double>(ar * br - ai * bi), static_cast<double>(ai * br + ar * bi)};
}

double ulps(double got, double want) {
  if (got == want) return 0;
  return std::fabs(got - want) / std::fabs(std::nextafter(want, kInf) - want);
}

// la, gen ha and nolut ha of complex double within one ulp of the exact
// product (quadruple precision) over the whole exponent range, cancellation
// included; complex float la and both ha methods likewise.
TEST(MulScalar, ComplexAccuracy) {
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> mant(1.0, 2.0);
  std::uniform_int_distribution<int> ex(-1070, 1020), sign(0, 1);
  double worst[3] = {0, 0, 0};
  const functor<cd> zf[3] = {scalar::mul_z_la_gen, scalar::mul_z_ha_gen, scalar::mul_z_ha_nolut};
  for (int i = 0; i < 100000; ++i) {
    auto part = [&](int e) { return (sign(rng) ? -1 : 1) * std::ldexp(mant(rng), e); };
    const int e1 = ex(rng) / 2, e2 = ex(rng) / 2;
    cd a{part(e1), part(ex(rng) / 2)}, b{part(e2), part(ex(rng) / 2)};
    if (i % 3 == 0) b = std::conj(a) * cd(1, 1e-9);  // near-cancelling real parts
    const cd want = exact_product(a, b);
    if (!std::isnormal(want.real()) || !std::isnormal(want.imag())) continue;
    for (int k = 0; k < 3; ++k) {
      cd y;
      zf[k](&a, &b, &y);
      worst[k] = std::max({worst[k], ulps(y.real(), want.real()), ulps(y.imag(), want.imag())});
    }
  }
  for (double w : worst) EXPECT_LE(w, 1.0);
  const functor<cf> cfs[3] = {scalar::mul_c_la_gen, scalar::mul_c_ha_gen, scalar::mul_c_ha_nolut};
  std::uniform_int_distribution<int> fex(-70, 60);
  for (int i = 0; i < 100000; ++i) {
    auto part = [&] { return static_cast<float>((sign(rng) ? -1 : 1) * std::ldexp(mant(rng), fex(rng))); };
    const cf a{part(), part()}, b{part(), part()};
    const double wr = double(a.real()) * b.real() - double(a.imag()) * b.imag();
    const double wi = double(a.imag()) * b.real() + double(a.real()) * b.imag();
    const cf want{static_cast<float>(wr), static_cast<float>(wi)};
    if (!std::isnormal(want.real()) || !std::isnormal(want.imag())) continue;
    for (functor<cf> f : cfs) {
      cf y;
      f(&a, &b, &y);
      EXPECT_LE(std::fabs(y.real() - want.real()), std::fabs(std::nextafter(want.real(), kInfF) - want.real()));
      EXPECT_LE(std::fabs(y.imag() - want.imag()), std::fabs(std::nextafter(want.imag(), kInfF) - want.imag()));
    }
  }
}

// Zero, infinite and NaN parts and finite pairs that overflow: la, gen ha
// and nolut ha give the same statuses (nolut's slow-path 0x8 aside) and, where
// an operand is not finite, the same results.
template <class R>
void ha_methods_agree(functor<std::complex<R>> la, functor<std::complex<R>> gen, functor<std::complex<R>> nolut) {
  using C = std::complex<R>;
  const R inf = std::numeric_limits<R>::infinity(), nan = std::numeric_limits<R>::quiet_NaN();
  const R big = std::numeric_limits<R>::max() / 2, tiny = std::numeric_limits<R>::denorm_min();
  const R values[] = {0, -R(0), 1, -2, inf, -inf, nan, big, -big, tiny, R(1e-3)};
  int pairs = 0;
  for (R ar : values)
    for (R ai : values)
      for (R br : {R(0), R(1), -inf, nan, big, tiny})
        for (R bi : {-R(0), R(3), inf, nan, big}) {
          const C a{ar, ai}, b{br, bi};
          C yl, yg, yn;
          const int sl = la(&a, &b, &yl), sg = gen(&a, &b, &yg), sn = nolut(&a, &b, &yn);
          EXPECT_EQ(sl, sg);
          if (sn != 8) EXPECT_EQ(sn, sl) << a << " * " << b;
          const bool finite = std::isfinite(ar) && std::isfinite(ai) && std::isfinite(br) && std::isfinite(bi);
          if (!finite) {
            EXPECT_TRUE(same_value(yn, yl)) << a << " * " << b;
            EXPECT_TRUE(same_value(yg, yl)) << a << " * " << b;
          }
          ++pairs;
        }
  EXPECT_GT(pairs, 1000);
}

TEST(MulScalar, ComplexHaMethodsAgreeOnStatusesAndSpecialValues) {
  ha_methods_agree<float>(scalar::mul_c_la_gen, scalar::mul_c_ha_gen, scalar::mul_c_ha_nolut);
  ha_methods_agree<double>(scalar::mul_z_la_gen, scalar::mul_z_ha_gen, scalar::mul_z_ha_nolut);
}

}  // namespace
