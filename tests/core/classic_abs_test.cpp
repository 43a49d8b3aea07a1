// The classic absolute value vm{s,d,c,z}Abs: exact special values, the
// seed table's rule, a sweep against a wider-precision reference, and the
// same bits from every kernel set as from the baseline routines.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "crux_core.h"
#include "functions/abs/abs_scalar.hpp"

namespace {

namespace fn = crux::core::fn;

constexpr long long kAccuracies[] = {CRUX_CLASSIC_LA, CRUX_CLASSIC_HA, CRUX_CLASSIC_EP};

uint32_t fbits(float x) { return __builtin_bit_cast(uint32_t, x); }
uint64_t dbits(double x) { return __builtin_bit_cast(uint64_t, x); }
float f_of(uint32_t u) { return __builtin_bit_cast(float, u); }
double d_of(uint64_t u) { return __builtin_bit_cast(double, u); }

// Distance in units in the last place between a result and a reference
// carried in higher precision.
double ulps(double got, long double ref) {
  if (std::isinf(got) && std::isinf(static_cast<double>(ref))) return 0;
  int e;
  std::frexp(static_cast<double>(ref), &e);
  long double ulp = std::ldexp(1.0L, std::max(e - 53, -1074));
  return static_cast<double>(std::fabs(static_cast<long double>(got) - ref) / ulp);
}
double ulps_f(float got, double ref) {
  if (std::isinf(got) && std::isinf(ref)) return 0;
  int e;
  std::frexp(ref, &e);
  double ulp = std::ldexp(1.0, std::max(e - 24, -149));
  return std::fabs(static_cast<double>(got) - ref) / ulp;
}

TEST(ClassicAbs, SeedTableFollowsItsRule) {
  const auto& t = fn::abs_detail::kHypotSeeds.v;
  EXPECT_EQ(t[0], 1.0);
  EXPECT_EQ(t[1], 0.998046875);
  EXPECT_EQ(t[255], 0.7080078125);
  EXPECT_EQ(t[256], 0.70703125);
  EXPECT_EQ(t[511], 0.50048828125);
  EXPECT_EQ(t[512], 0.0);
  EXPECT_EQ(t[513], 0.5);
  EXPECT_EQ(t[514], 1.0);
  EXPECT_EQ(t[515], 2.0);
  EXPECT_EQ(t[516], 134217729.0);
  // Every seed is the nearest multiple of 2^-11 to 1/sqrt((1 + j/256) 2^p).
  for (int p = 0; p < 2; ++p)
    for (int j = 0; j < 256; ++j) {
      long double exact = 1.0L / std::sqrt((1.0L + j / 256.0L) * (p ? 2.0L : 1.0L));
      EXPECT_LE(std::fabs(t[p * 256 + j] - exact), 0.5L / 2048) << p << " " << j;
      EXPECT_EQ(std::ldexp(t[p * 256 + j], 11), std::round(std::ldexp(t[p * 256 + j], 11)));
    }
}

TEST(ClassicAbs, RealClearsTheSignBit) {
  const uint32_t fin[] = {0x80000000, 0x00000000, 0xFF800000, 0x7F800000, 0xFFC12345, 0x7FA00001,
                          0x80000001, 0xFF7FFFFF, 0xBF800000, 0x3F800000};
  const uint64_t din[] = {0x8000000000000000, 0xFFF0000000000000, 0xFFF8000000000123, 0x7FF4000000000001,
                          0x8000000000000001, 0xFFEFFFFFFFFFFFFF, 0xBFF0000000000000, 0x4000000000000000};
  for (long long acc : kAccuracies) {
    float fx[std::size(fin)], fy[std::size(fin)];
    for (size_t i = 0; i < std::size(fin); ++i) fx[i] = f_of(fin[i]);
    vmsAbs_64(std::size(fin), fx, fy, acc);
    for (size_t i = 0; i < std::size(fin); ++i) EXPECT_EQ(fbits(fy[i]), fin[i] & 0x7FFFFFFF) << std::hex << fin[i];
    double dx[std::size(din)], dy[std::size(din)];
    for (size_t i = 0; i < std::size(din); ++i) dx[i] = d_of(din[i]);
    vmdAbsI_64(std::size(din), dx, 1, dy, 1, acc);
    for (size_t i = 0; i < std::size(din); ++i)
      EXPECT_EQ(dbits(dy[i]), din[i] & 0x7FFFFFFFFFFFFFFF) << std::hex << din[i];
  }
}

// Exact special values of the complex moduli, for every accuracy.
TEST(ClassicAbs, ComplexSpecialValues) {
  const double inf = INFINITY, nan = NAN;
  const double dmax = 1.7976931348623157e308, dsub = 4.9406564584124654e-324;
  struct row {
    double re, im, expect;  // NaN expect: any NaN
  } zrows[] = {
      {3, 4, 5},        {-3, -4, 5},        {-0.0, -0.0, 0},  {0, 0, 0},          {inf, nan, inf},
      {nan, -inf, inf}, {-inf, 1, inf},     {1, -inf, inf},   {nan, 1, nan},      {1, nan, nan},
      {nan, nan, nan},  {dmax, 0, dmax},    {0, -dmax, dmax}, {dsub, 0, dsub},    {0, -dsub, dsub},
      {dmax, dmax, inf}, {1, 0x1p-30, 1},   {0x1p-34, 0, 0x1p-34}, {5e-324, 5e-324, 5e-324},
      {0x1p1000, 0x1p1000, 0x1.6a09e667f3bcdp+1000}, {6, 8, 10}, {0x1p-600, 0, 0x1p-600},
  };
  const float finf = INFINITY, fnan = NAN;
  const float fmax = 3.40282347e38f, fsub = 1.40129846e-45f;
  struct frow {
    float re, im, expect;
  } crows[] = {
      {3, 4, 5},          {-3, -4, 5},        {-0.0f, -0.0f, 0}, {finf, fnan, finf}, {fnan, -finf, finf},
      {-finf, 1, finf},   {fnan, 1, fnan},    {1, fnan, fnan},   {fmax, 0, fmax},    {0, -fmax, fmax},
      {fsub, 0, fsub},    {0, -fsub, fsub},   {fmax, fmax, finf}, {6, -8, 10},       {0x1p-140f, 0, 0x1p-140f},
  };
  for (long long acc : kAccuracies) {
    for (const row& r : zrows) {
      _CRUX_Complex16 x{r.re, r.im};
      double y = -1;
      vmzAbs_64(1, &x, &y, acc);
      if (std::isnan(r.expect))
        EXPECT_TRUE(std::isnan(y)) << r.re << " " << r.im << " acc " << acc;
      else
        EXPECT_EQ(dbits(y), dbits(r.expect)) << r.re << " " << r.im << " acc " << acc << " got " << y;
    }
    for (const frow& r : crows) {
      _CRUX_Complex8 x{r.re, r.im};
      float y = -1;
      vmcAbs_64(1, &x, &y, acc);
      if (std::isnan(r.expect))
        EXPECT_TRUE(std::isnan(y)) << r.re << " " << r.im << " acc " << acc;
      else
        EXPECT_EQ(fbits(y), fbits(r.expect)) << r.re << " " << r.im << " acc " << acc << " got " << y;
    }
  }
}

TEST(ClassicAbs, SlowPathModuliWithinOneUlp) {
  // Sums of squares outside [2^-67, 2^66]: scaled double-double path.
  const double cases[][2] = {{0x1p33, 0x1p33},   {0x1p-34, 0x1p-36}, {1e300, 3e299},   {3e-300, -7e-301},
                             {0x1p-1070, 0x1p-1073}, {1e154, 1e154}, {-2e-170, 1e-170}, {0x1.fffffffffffffp1023, 1e300}};
  for (long long acc : kAccuracies)
    for (const auto& c : cases) {
      _CRUX_Complex16 x{c[0], c[1]};
      double y;
      vmzAbs_64(1, &x, &y, acc);
      long double ref = std::hypot(static_cast<long double>(c[0]), static_cast<long double>(c[1]));
      EXPECT_LE(ulps(y, ref), 1.0) << c[0] << " " << c[1] << " acc " << acc;
    }
}

// Random arguments over the whole exponent range, against hypot carried in
// wider precision: every accuracy stays within one unit in the last place.
TEST(ClassicAbs, SweepAgainstWiderReference) {
  std::mt19937_64 rng(12345);
  const size_t n = 20000;
  std::vector<_CRUX_Complex16> z(n);
  std::vector<_CRUX_Complex8> c(n);
  for (size_t i = 0; i < n; ++i) {
    auto draw = [&](int lo, int hi) {
      double m = std::uniform_real_distribution<double>(1, 2)(rng);
      int e = std::uniform_int_distribution<int>(lo, hi)(rng);
      return (rng() & 1 ? -1 : 1) * std::ldexp(m, e);
    };
    // Mostly parts of similar size, sometimes far apart.
    int base = std::uniform_int_distribution<int>(-1070, 1020)(rng);
    int spread = rng() % 4 == 0 ? 60 : 3;
    z[i] = {draw(base, base + 2), draw(std::max(base - spread, -1074), std::min(base + spread, 1022))};
    int fb = std::uniform_int_distribution<int>(-148, 125)(rng);
    c[i] = {static_cast<float>(draw(fb, fb)), static_cast<float>(draw(std::max(fb - spread, -149), std::min(fb + spread, 126)))};
  }
  std::vector<double> zy(n);
  std::vector<float> cy(n);
  for (long long acc : kAccuracies) {
    vmzAbs_64(n, z.data(), zy.data(), acc);
    vmcAbs_64(n, c.data(), cy.data(), acc);
    double zworst = 0, cworst = 0;
    for (size_t i = 0; i < n; ++i) {
      long double zr = std::hypot(static_cast<long double>(z[i].real), static_cast<long double>(z[i].imag));
      zworst = std::max(zworst, ulps(zy[i], zr));
      double cr = std::hypot(static_cast<double>(c[i].real), static_cast<double>(c[i].imag));
      cworst = std::max(cworst, ulps_f(cy[i], cr));
    }
    EXPECT_LE(zworst, 1.0) << "z acc " << acc;
    EXPECT_LE(cworst, 1.0) << "c acc " << acc;
  }
}

// Whatever kernel set the process runs (CRUX_CORE_ISA), the results are
// the bits of the routines compiled for the baseline.
TEST(ClassicAbs, KernelsGiveTheBaselineBits) {
  std::mt19937_64 rng(777);
  const size_t n = 5000;
  std::vector<_CRUX_Complex16> z(n);
  std::vector<_CRUX_Complex8> c(n);
  for (size_t i = 0; i < n; ++i) {
    int e = static_cast<int>(rng() % 2100) - 1075;
    z[i] = {std::ldexp(static_cast<double>(rng() >> 11) / 0x1p53, e),
            std::ldexp(static_cast<double>(rng() >> 11) / 0x1p53, e + static_cast<int>(rng() % 9) - 4)};
    int f = static_cast<int>(rng() % 280) - 150;
    c[i] = {std::ldexp(static_cast<float>(rng() >> 40) / 0x1p24f, f),
            std::ldexp(static_cast<float>(rng() >> 40) / 0x1p24f, f + static_cast<int>(rng() % 9) - 4)};
  }
  std::vector<double> zy(n);
  std::vector<float> cy(n);
  struct zref {
    long long acc;
    int (*f)(const _CRUX_Complex16*, double*);
  } zrefs[] = {{CRUX_CLASSIC_LA, fn::abs_z_la}, {CRUX_CLASSIC_HA, fn::abs_z_ha}, {CRUX_CLASSIC_EP, fn::abs_z_ep}};
  for (const zref& r : zrefs) {
    vmzAbs_64(n, z.data(), zy.data(), r.acc);
    for (size_t i = 0; i < n; ++i) {
      double ref;
      r.f(&z[i], &ref);
      ASSERT_EQ(dbits(zy[i]), dbits(ref)) << "acc " << r.acc << " at " << i;
    }
  }
  struct cref {
    long long acc;
    int (*f)(const _CRUX_Complex8*, float*);
  } crefs[] = {{CRUX_CLASSIC_LA, fn::abs_c_ep}, {CRUX_CLASSIC_HA, fn::abs_c_ha}, {CRUX_CLASSIC_EP, fn::abs_c_ep}};
  for (const cref& r : crefs) {
    vmcAbsI_64(n, c.data(), 1, cy.data(), 1, r.acc);
    for (size_t i = 0; i < n; ++i) {
      float ref;
      r.f(&c[i], &ref);
      ASSERT_EQ(fbits(cy[i]), fbits(ref)) << "acc " << r.acc << " at " << i;
    }
  }
}

// A large threaded call of the heaviest kernel gives the bits of small
// single-threaded calls.
TEST(ClassicAbs, ThreadedCallMatchesSmallCalls) {
  const long long n = (1LL << 20) + 3;
  std::vector<_CRUX_Complex16> z(static_cast<size_t>(n));
  std::mt19937_64 rng(99);
  for (auto& v : z) v = {std::ldexp(1.0 + (rng() >> 12) / 0x1p52, static_cast<int>(rng() % 200) - 100),
                         std::ldexp(1.0 + (rng() >> 12) / 0x1p52, static_cast<int>(rng() % 200) - 100)};
  std::vector<double> big(z.size()), small(z.size());
  vmzAbs_64(n, z.data(), big.data(), CRUX_CLASSIC_HA);
  for (long long k0 = 0; k0 < n; k0 += 1000)
    vmzAbs_64(std::min<long long>(1000, n - k0), z.data() + k0, small.data() + k0, CRUX_CLASSIC_HA);
  EXPECT_EQ(std::memcmp(big.data(), small.data(), big.size() * sizeof(double)), 0);
}

}  // namespace
