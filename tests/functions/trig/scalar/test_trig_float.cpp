// Single-precision sine and cosine functors: exact values, statuses, the
// path bounds, symmetry and the error against MPFR.
#include <gtest/gtest.h>

#include <random>

#include "functions/cos/scalar/cos_s_body.hpp"
#include "functions/sin/scalar/sin_s_body.hpp"
#include "trig_test_util.hpp"

namespace {

using namespace trig_test;

const Named<float> kCos[] = {{"cos_s_ep_gen", scalar::cos_s_ep_gen},
                             {"cos_s_ep_nofp64", scalar::cos_s_ep_nofp64},
                             {"cos_s_la_gen", scalar::cos_s_la_gen},
                             {"cos_s_la_nofp64", scalar::cos_s_la_nofp64},
                             {"cos_s_ha_fp64only", scalar::cos_s_ha_fp64only}};
const Named<float> kSin[] = {{"sin_s_ep_gen", scalar::sin_s_ep_gen},
                             {"sin_s_ep_nofp64", scalar::sin_s_ep_nofp64},
                             {"sin_s_la_gen", scalar::sin_s_la_gen},
                             {"sin_s_la_nofp64", scalar::sin_s_la_nofp64},
                             {"sin_s_ha_fp64only", scalar::sin_s_ha_fp64only}};

constexpr uint32_t kAny = 0xFFFFFFFFu;  // the functor is not checked on this input

// Input and the expected results of ep, la and ha (kAny: not checked), status.
struct Case {
  uint32_t x, ep, la, ha;
  int status;
};

void run(const Named<float> (&fs)[5], std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    for (int i = 0; i < 5; ++i) {
      const uint32_t want = i < 2 ? c.ep : (i < 4 ? c.la : c.ha);
      if (want == kAny) continue;
      const float x = f32(c.x);
      float y;
      const int st = fs[i].f(&x, &y);
      EXPECT_EQ(bits(y), want) << fs[i].name << std::hex << " x=0x" << c.x;
      EXPECT_EQ(st, c.status) << fs[i].name << std::hex << " x=0x" << c.x;
      float inplace = x;
      fs[i].f(&inplace, &inplace);
      EXPECT_EQ(bits(inplace), bits(y)) << fs[i].name << " in place";
    }
  }
}

TEST(FloatCosine, ExactValuesAndStatuses) {
  run(kCos, {{0x00000000, 0x3f800000, 0x3f800000, 0x3f800000, 0},
             {0x80000000, 0x3f800000, 0x3f800000, 0x3f800000, 0},
             {0x00000001, 0x3f800000, 0x3f800000, 0x3f800000, 0},
             {0x337fffff, 0x3f800000, 0x3f800000, 0x3f800000, 0},  // just below 2^-24
             {0x397fffff, kAny, kAny, 0x3f800000, 0},              // ha: 1 below 2^-12
             {0x3f800000, kAny, 0x3f0a5140, 0x3f0a5140, 0},
             {0x6f79be45, 0xb0ddeea9, 0xb0ddeea9, 0xb0ddeea9, 0},  // nearest an odd multiple of pi/2
             {0xef79be45, 0xb0ddeea9, 0xb0ddeea9, 0xb0ddeea9, 0},
             {0x7f800000, 0x7fc00000, 0x7fc00000, 0x7fc00000, 1},
             {0xff800000, 0xffc00000, 0xffc00000, 0xffc00000, 1},
             {0x7f800001, 0x7fc00001, 0x7fc00001, 0x7fc00001, 0},  // signalling NaN comes back quiet
             {0xffc12345, 0xffc12345, 0xffc12345, 0xffc12345, 0}});
}

TEST(FloatSine, ExactValuesAndStatuses) {
  run(kSin, {{0x00000000, 0x00000000, 0x00000000, 0x00000000, 0},
             {0x80000000, 0x80000000, 0x80000000, 0x80000000, 0},
             {0x00000001, kAny, kAny, 0x00000001, 0},
             {0x80000001, kAny, kAny, 0x80000001, 0},
             {0x397fffff, kAny, 0x397fffff, 0x397fffff, 0},
             {0x322bcc77, 0x322bc76c, 0x322bcc77, 0x322bcc77, 0},  // 1e-8: ep applies its E1
             {0x3f800000, kAny, 0x3f576aa4, 0x3f576aa4, 0},
             {0x6f79be45, 0x3f800000, 0x3f800000, 0x3f800000, 0},
             {0xef79be45, 0xbf800000, 0xbf800000, 0xbf800000, 0},
             {0x7f800000, 0x7fc00000, 0x7fc00000, 0x7fc00000, 1},
             {0xff800000, 0xffc00000, 0xffc00000, 0xffc00000, 1},
             {0x7f800001, 0x7fc00001, 0x7fc00001, 0x7fc00001, 0},
             {0xffc12345, 0xffc12345, 0xffc12345, 0xffc12345, 0}});
}

// The bounds of the small-argument paths: 10000 (ep) and 524288 = 2^19 (la,
// encoding 0x49000000) are the last inputs of the small path, the next floats
// take the large path.
TEST(FloatSineCosine, SmallPathBounds) {
  namespace cm = scalar::cos_s_method;
  namespace sm = scalar::sin_s_method;
  namespace large = scalar::trig_s_large;
  struct Row {
    Functor<float> f;
    bool sine, la;
    uint32_t last;
  };
  const Row rows[] = {{scalar::cos_s_ep_gen, false, false, 0x461c4000}, {scalar::cos_s_la_gen, false, true, 0x49000000},
                      {scalar::sin_s_ep_gen, true, false, 0x461c4000}, {scalar::sin_s_la_gen, true, true, 0x49000000}};
  for (const Row& r : rows) {
    for (uint32_t sign : {0u, 0x80000000u}) {
      const float last = f32(r.last | sign), next = f32((r.last + 1) | sign);
      float y, z;
      r.f(&last, &y);
      r.f(&next, &z);
      const float a = f32(r.last);
      const float small = r.sine ? (r.la ? sm::small_path<true>(a, sign) : sm::small_path<false>(a, sign))
                                 : (r.la ? cm::small_path<true>(a) : cm::small_path<false>(a));
      EXPECT_EQ(bits(y), bits(small)) << std::hex << r.last;
      float big;
      if (r.sine) large::large_path<true>(next, &big); else large::large_path<false>(next, &big);
      EXPECT_EQ(bits(z), bits(big)) << std::hex << r.last;
    }
  }
}

// The large-argument path: the table product starts at 2^21 (j = -1, s = 30)
// and the shift count n stays in 1..30 on the inputs that reach it
// (tools/trig/trig_float_shift_range checks every float).
TEST(FloatSineCosine, LargePathNormalisationCount) {
  namespace large = scalar::trig_s_large;
  for (uint32_t ix : {0x39800000u, 0x49ffffffu, 0x4a000000u, 0x6f79be45u, 0x7f7fffffu}) {
    for (bool sine : {false, true}) {
      const uint64_t t = large::turn_fraction(ix);
      const uint64_t u = sine ? t : t + 0x4000000000000000ull;
      const uint32_t n = large::normalisation_count(static_cast<uint32_t>(u >> 32));
      EXPECT_GE(n, 1u) << std::hex << ix;
      EXPECT_LE(n, 30u) << std::hex << ix;
      if (ix == 0x6f79be45u && !sine) EXPECT_EQ(n, 30u);
    }
  }
  // A zero window gives the count 158; the guarded shift then yields 0.
  EXPECT_EQ(large::normalisation_count(0), 158u);
  EXPECT_EQ(large::shl64(0x123456789abcdefull, 158), 0u);
}

TEST(FloatSineCosine, SymmetryAcrossTheRange) {
  std::mt19937 gen(16);
  for (int i = 0; i < 200000; ++i) {
    const uint32_t u = gen() & 0x7fffffffu;
    const float x = f32(u), mx = f32(u | 0x80000000u);
    for (int k = 0; k < 5; ++k) {
      float a, b;
      kCos[k].f(&x, &a);
      kCos[k].f(&mx, &b);
      if (u < 0x7f800000u) ASSERT_EQ(bits(a), bits(b)) << kCos[k].name << std::hex << " 0x" << u;
      kSin[k].f(&x, &a);
      kSin[k].f(&mx, &b);
      ASSERT_EQ(bits(a) ^ 0x80000000u, bits(b)) << kSin[k].name << std::hex << " 0x" << u;
    }
  }
}

// Error against MPFR over random floats of every magnitude and a dense range
// near the path bounds: ha <= 1 ulp, la <= 4 ulp, ep within 2^-11 relative
// (its design; tools/accuracy measures the exact figures).
TEST(FloatSineCosine, ErrorAgainstMpfr) {
  std::mt19937 gen(7);
  struct Row {
    Functor<float> f;
    bool sine;
    double max_ulp;
  };
  const Row rows[] = {{scalar::cos_s_la_gen, false, 4}, {scalar::cos_s_ha_fp64only, false, 1},
                      {scalar::sin_s_la_gen, true, 4}, {scalar::sin_s_ha_fp64only, true, 1}};
  for (int i = 0; i < 100000; ++i) {
    const uint32_t u = i % 2 ? (gen() & 0x7f7fffffu) : 0x3f000000u + (gen() % 0x0a000000u);
    const float x = f32(u);
    for (const Row& r : rows) {
      float y;
      r.f(&x, &y);
      const double e = ulp_error(r.sine, x, y, 23, -126);
      ASSERT_LE(e, r.max_ulp) << std::hex << "0x" << u;
    }
    for (bool sine : {false, true}) {
      float y;
      (sine ? scalar::sin_s_ep_gen : scalar::cos_s_ep_gen)(&x, &y);
      ASSERT_LE(std::fabs(y - reference(sine, x)), 0x1p-11) << std::hex << "0x" << u;
    }
  }
}

}  // namespace
