// sycl::half: conversions at the edges (ties to even, subnormals, overflow,
// NaN), sweeps against the compiler's _Float16, per-operation rounding and the
// host builtins.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include <sycl/sycl.hpp>

namespace {

std::uint16_t bits(sycl::half h) { return std::bit_cast<std::uint16_t>(h); }
sycl::half from_bits(std::uint16_t b) { return std::bit_cast<sycl::half>(b); }
bool is_nan_bits(std::uint16_t b) { return (b & 0x7c00u) == 0x7c00u && (b & 0x03ffu) != 0; }

// Reference conversions: the compiler's binary16 type rounds to nearest even.
std::uint16_t ref_bits(float f) { return std::bit_cast<std::uint16_t>(static_cast<_Float16>(f)); }
std::uint16_t ref_bits(double d) { return std::bit_cast<std::uint16_t>(static_cast<_Float16>(d)); }

TEST(Half, ConversionEdgesFromFloatAndDouble) {
  const float tiny = std::ldexp(1.0f, -24);  // smallest subnormal half
  struct row {
    const char* what;
    double value;
    std::uint16_t expect;
  };
  const row rows[] = {
      {"one", 1.0, 0x3c00},
      {"minus zero", -0.0, 0x8000},
      {"max half", 65504.0, 0x7bff},
      {"just below the overflow tie", 65519.99, 0x7bff},
      {"overflow tie rounds to infinity", 65520.0, 0x7c00},
      {"large negative", -1e6, 0xfc00},
      {"infinity", INFINITY, 0x7c00},
      {"tie between 1 and 1+2^-10 goes to even 1", 1.0 + std::ldexp(1.0, -11), 0x3c00},
      {"tie between 1+2^-10 and 1+2^-9 goes to even", 1.0 + 3 * std::ldexp(1.0, -11), 0x3c02},
      {"min normal", std::ldexp(1.0, -14), 0x0400},
      {"tie below min normal rounds up to it", std::ldexp(1.0, -14) - std::ldexp(1.0, -25), 0x0400},
      {"smallest subnormal", tiny, 0x0001},
      {"half of smallest subnormal ties to zero", std::ldexp(1.0, -25), 0x0000},
      {"1.5 subnormal quanta ties to 2", 3 * std::ldexp(1.0, -25), 0x0002},
      {"2.5 subnormal quanta ties to 2", 5 * std::ldexp(1.0, -25), 0x0002},
      {"just above half a quantum", std::ldexp(1.0, -25) * (1 + std::ldexp(1.0, -20)), 0x0001},
      {"negative subnormal", -3 * std::ldexp(1.0, -24), 0x8003},
      {"far below", 1e-30, 0x0000},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(bits(sycl::half(r.value)), r.expect) << r.what << " (double)";
    if (static_cast<double>(static_cast<float>(r.value)) == r.value || std::isinf(r.value))
      EXPECT_EQ(bits(sycl::half(static_cast<float>(r.value))), r.expect) << r.what << " (float)";
  }
  // A double just above a tie must not round to the tie through float.
  EXPECT_EQ(bits(sycl::half(1.0 + std::ldexp(1.0, -11) + std::ldexp(1.0, -40))), 0x3c01);
  EXPECT_EQ(bits(sycl::half(1.0f + std::ldexp(1.0f, -11) + std::ldexp(1.0f, -23))), 0x3c01);
}

TEST(Half, NanStaysNan) {
  for (float nan : {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                    std::bit_cast<float>(0x7f800001u), std::bit_cast<float>(0xffc01000u)}) {
    const std::uint16_t b = bits(sycl::half(nan));
    EXPECT_TRUE(is_nan_bits(b)) << std::hex << std::bit_cast<std::uint32_t>(nan);
    EXPECT_EQ(b >> 15, std::bit_cast<std::uint32_t>(nan) >> 31);
    EXPECT_TRUE(is_nan_bits(bits(sycl::half(static_cast<double>(nan)))));
  }
  EXPECT_TRUE(std::isnan(static_cast<float>(from_bits(0x7c01))));  // signalling half NaN
  EXPECT_TRUE(std::isnan(static_cast<float>(from_bits(0xfe00))));
}

TEST(Half, EveryHalfRoundTripsThroughFloat) {
  for (std::uint32_t b = 0; b < 0x10000; ++b) {
    const float f = from_bits(static_cast<std::uint16_t>(b));
    const float want = static_cast<float>(std::bit_cast<_Float16>(static_cast<std::uint16_t>(b)));
    if (std::isnan(want)) {
      // The payload is kept as it is; a signalling NaN is not quietened.
      ASSERT_TRUE(std::isnan(f)) << std::hex << b;
      ASSERT_EQ(std::bit_cast<std::uint32_t>(f), (b & 0x8000u) << 16 | 0x7f800000u | (b & 0x3ffu) << 13)
          << std::hex << b;
    } else {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(f), std::bit_cast<std::uint32_t>(want)) << std::hex << b;
      ASSERT_EQ(bits(sycl::half(f)), b) << std::hex << b;
      ASSERT_EQ(bits(sycl::half(static_cast<double>(f))), b) << std::hex << b;
    }
  }
}

TEST(Half, SweepsAgreeWithTheCompilersBinary16) {
  // Every 4099th float bit pattern, and the midpoints of all adjacent halves.
  for (std::uint64_t u = 0; u < (1ull << 32); u += 4099) {
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(u));
    if (std::isnan(f)) continue;
    ASSERT_EQ(bits(sycl::half(f)), ref_bits(f)) << std::hex << u;
  }
  for (std::uint32_t b = 0; b < 0x7c00; ++b) {
    const double lo = static_cast<float>(from_bits(static_cast<std::uint16_t>(b)));
    const double hi = static_cast<float>(from_bits(static_cast<std::uint16_t>(b + 1)));
    for (double v : {(lo + hi) / 2, -(lo + hi) / 2, std::nextafter((lo + hi) / 2, 0.0),
                     std::nextafter((lo + hi) / 2, 1e9)}) {
      ASSERT_EQ(bits(sycl::half(v)), ref_bits(v)) << v;
      ASSERT_EQ(bits(sycl::half(static_cast<float>(v))), ref_bits(static_cast<float>(v))) << v;
    }
  }
}

TEST(Half, ArithmeticRoundsAfterEveryOperation) {
  const sycl::half one(1.0f), eps = from_bits(0x1400);  // 2^-10
  EXPECT_EQ(bits(sycl::half(2048.0f) + sycl::half(1.0f)), 0x6800);  // 2049 ties to 2048
  EXPECT_EQ(bits(sycl::half(2048.0f) + sycl::half(3.0f)), 0x6802);  // 2051 ties to 2052
  EXPECT_EQ(bits(one + eps), 0x3c01);
  EXPECT_EQ(bits(one / sycl::half(3.0f)), bits(sycl::half(1.0f / 3.0f)));
  EXPECT_EQ(bits(sycl::half(60000.0f) * sycl::half(2.0f)), 0x7c00);
  EXPECT_EQ(bits(-sycl::half(0.0f)), 0x8000);
  sycl::half h(1.5f);
  h *= sycl::half(2.0f);
  h -= 1;
  EXPECT_EQ(static_cast<float>(h), 2.0f);
  EXPECT_TRUE(sycl::half(1.0f) < 2);
  EXPECT_EQ(sycl::half(2.0f) * 0.5f, 1.0f);  // mixed with float computes in float
  EXPECT_EQ(std::numeric_limits<sycl::half>::max(), 65504.0f);
  EXPECT_EQ(bits(std::numeric_limits<sycl::half>::denorm_min()), 0x0001);
}

// a*b + c rounded once: the exact value in binary128, rounded by the compiler.
std::uint16_t ref_fma(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
  const __float128 x = static_cast<__float128>(static_cast<float>(from_bits(a))) *
                           static_cast<__float128>(static_cast<float>(from_bits(b))) +
                       static_cast<__float128>(static_cast<float>(from_bits(c)));
  return std::bit_cast<std::uint16_t>(static_cast<_Float16>(x));
}

TEST(Half, FusedMultiplyAddRoundsOnce) {
  // (1 + 2^-10)^2 = 1 + 2^-9 + 2^-20: just above the halfway point between
  // two halves near 1 + 2^-9 ... rounded once it goes up.
  EXPECT_EQ(bits(sycl::__fma_impl(from_bits(0x3c01), from_bits(0x3c01), from_bits(0x8000))), 0x3c02);
  std::mt19937 rng(12345);
  int mismatches = 0;
  for (int i = 0; i < 2000000 && mismatches < 5; ++i) {
    const auto x = static_cast<std::uint16_t>(rng()), y = static_cast<std::uint16_t>(rng());
    // c near -x*y makes the cancellations where a double rounding would show.
    const float p = static_cast<float>(from_bits(x)) * static_cast<float>(from_bits(y));
    const auto z = (i & 1) ? static_cast<std::uint16_t>(rng()) : static_cast<std::uint16_t>(bits(sycl::half(-p)) ^ (rng() & 3));
    const std::uint16_t got = bits(sycl::__fma_impl(from_bits(x), from_bits(y), from_bits(z)));
    const std::uint16_t want = ref_fma(x, y, z);
    if (is_nan_bits(want)) {
      EXPECT_TRUE(is_nan_bits(got));
      continue;
    }
    if (got != want) {
      ++mismatches;
      ADD_FAILURE() << std::hex << x << " " << y << " " << z << " got " << got << " want " << want;
    }
  }
  EXPECT_EQ(bits(sycl::fma(sycl::half(2.0f), sycl::half(3.0f), sycl::half(1.0f))), bits(sycl::half(7.0f)));
}

TEST(Half, HostBuiltins) {
  EXPECT_EQ(sycl::__fma_impl(0.1f, 10.0f, -1.0f), std::fmaf(0.1f, 10.0f, -1.0f));
  EXPECT_NE(sycl::__fma_impl(0.1f, 10.0f, -1.0f), 0.1f * 10.0f - 1.0f);
  EXPECT_EQ(sycl::__fma_impl(0.1, 10.0, -1.0), std::fma(0.1, 10.0, -1.0));
  EXPECT_EQ(sycl::__sqrt_impl(2.0f), std::sqrt(2.0f));
  EXPECT_EQ(sycl::__fabs_impl(-0.0), 0.0);
  EXPECT_FALSE(std::signbit(sycl::__fabs_impl(-0.0f)));
  EXPECT_EQ(sycl::__fmin_impl(NAN, 1.0f), 1.0f);
  EXPECT_EQ(sycl::__fmax_impl(1.0, std::nan("")), 1.0);
  EXPECT_EQ(sycl::__rint_impl(2.5f), 2.0f);
  EXPECT_EQ(sycl::__rint_impl(3.5), 4.0);
  EXPECT_EQ(sycl::__ceil_impl(-0.5f), -0.0f);
  EXPECT_TRUE(std::signbit(sycl::__ceil_impl(-0.5f)));
  EXPECT_EQ(sycl::__floor_impl(-0.5), -1.0);
  EXPECT_EQ(sycl::__trunc_impl(-1.7f), -1.0f);
  EXPECT_EQ(sycl::copysign(2.0f, -0.0f), -2.0f);
  EXPECT_EQ(bits(sycl::copysign(sycl::half(2.0f), sycl::half(-1.0f))), 0xc000);
  EXPECT_EQ(sycl::mad(2.0, 3.0, 1.0), 7.0);
  EXPECT_EQ(sycl::rint(-2.5f), -2.0f);
  EXPECT_EQ(sycl::fmin(1.0, 2.0), 1.0);
  EXPECT_EQ(sycl::fmax(1.0f, 2.0f), 2.0f);
  EXPECT_EQ(sycl::fabs(-3.0), 3.0);
  EXPECT_EQ(sycl::sqrt(4.0), 2.0);
}

}  // namespace
