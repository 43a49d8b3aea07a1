// Half logarithm functors: exact values, the specials, identical levels and an
// exhaustive run over all 65536 inputs against a correctly rounded reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "functions/ln/scalar/ln_scalar.hpp"
#include "ln_test_util.hpp"

namespace sc = veld::crux::vm::detail::gpu::zanth::scalar;
using namespace ln_test;

namespace {

using HFn = int (*)(const sycl::half*, sycl::half*);
const HFn kH[] = {sc::ln_h_ep_gen, sc::ln_h_la_gen, sc::ln_h_ha_gen};

uint16_t run(HFn f, uint16_t in, int* st) {
  sycl::half x, r;
  std::memcpy(&x, &in, 2);
  r = x;
  *st = f(&x, &r);
  uint16_t out;
  std::memcpy(&out, &r, 2);
  return out;
}

bool is_nan16(uint16_t h) { return (h & 0x7c00u) == 0x7c00u && (h & 0x03ffu) != 0; }

double half_value(uint16_t h) {
  sycl::half x;
  std::memcpy(&x, &h, 2);
  return static_cast<float>(x);
}

struct HCase {
  uint16_t in, out;
};

const HCase kCases[] = {
    {0x3c00, 0x0000},  // ln 1 = +0
    {0x3a00, 0xb49a},  // 0.75: -0.28759765625
    {0x3e00, 0x367d},  // 1.5: 0.405517578125
    {0x4000, 0x398c},  // 2
    {0x3800, 0xb98c},  // 0.5
    {0x7bff, 0x498c},  // 65504: 11.09375
    {0x0001, 0xcc29},  // smallest subnormal: -16.640625
    {0x03ff, 0xc8da},  // largest subnormal: -9.703125
    {0x0400, 0xc8da},  // smallest normal
    {0x3bff, 0x9000},  // 0.99951171875: -0.00048828125
    {0x3c01, 0x13ff},
    {0x0000, 0xfc00},  // +0: -inf
    {0x8000, 0xfc00},  // -0: -inf
    {0x7c00, 0x7c00},  // +inf
};

}  // namespace

TEST(LnHalf, ExactValues) {
  for (HFn f : kH) {
    for (const auto& c : kCases) {
      int st = -1;
      EXPECT_EQ(run(f, c.in, &st), c.out) << std::hex << "in=0x" << c.in;
      EXPECT_EQ(st, 0);
    }
  }
}

TEST(LnHalf, NegativeAndNanGiveNanWithoutStatus) {
  for (HFn f : kH) {
    for (uint16_t in : {0xbc00, 0x8001, 0xfbff, 0xfc00, 0x7e00, 0x7c01, 0xfe00}) {
      int st = -1;
      EXPECT_TRUE(is_nan16(run(f, in, &st))) << std::hex << "in=0x" << in;
      EXPECT_EQ(st, 0);
    }
  }
}

TEST(LnHalf, ExhaustiveLevelsAgreeAndStayWithinOneUlp) {
  mpfr_t ref;
  mpfr_init2(ref, 256);
  double worst = 0;
  for (uint32_t u = 0; u < 0x10000u; ++u) {
    const uint16_t in = static_cast<uint16_t>(u);
    int s0, s1, s2;
    const uint16_t r0 = run(kH[0], in, &s0);
    ASSERT_EQ(r0, run(kH[1], in, &s1)) << std::hex << in;
    ASSERT_EQ(r0, run(kH[2], in, &s2)) << std::hex << in;
    ASSERT_EQ(s0 | s1 | s2, 0);
    if (in == 0 || in >= 0x7c00u) continue;  // positive finite non-zero only
    ln_exact(ref, half_value(in));
    const double e = ulp_error(half_value(r0), ref, 11, -24);
    worst = std::max(worst, e);
    EXPECT_LE(e, 1.0) << std::hex << "in=0x" << in << " out=0x" << r0;
  }
  std::printf("ln_h: max error %.3f ulp\n", worst);
  mpfr_clear(ref);
}
