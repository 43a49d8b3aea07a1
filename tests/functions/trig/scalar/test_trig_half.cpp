// Half-precision sine and cosine functors: exact values, statuses, and the
// error figures over every finite half input.
#include <gtest/gtest.h>

#include <sycl/detail/half_type.hpp>

#include "trig_test_util.hpp"

namespace {

using namespace trig_test;
using half = sycl::half;

uint16_t hbits(half h) { uint16_t u; std::memcpy(&u, &h, 2); return u; }
half hfrom(uint16_t u) { half h; std::memcpy(&h, &u, 2); return h; }

const Named<half> kCos[] = {{"cos_h_ep_gen", scalar::cos_h_ep_gen},
                            {"cos_h_la_gen", scalar::cos_h_la_gen},
                            {"cos_h_ha_gen", scalar::cos_h_ha_gen}};
const Named<half> kSin[] = {{"sin_h_ep_gen", scalar::sin_h_ep_gen},
                            {"sin_h_la_gen", scalar::sin_h_la_gen},
                            {"sin_h_ha_gen", scalar::sin_h_ha_gen}};

// Input, expected result of ep/la and of ha (results below 2^-13 at the
// device's round-to-nearest values).
struct Case {
  uint16_t x, epla, ha;
};

void run(const Named<half> (&fs)[3], std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    for (int i = 0; i < 3; ++i) {
      const half x = hfrom(c.x);
      half y;
      const int st = fs[i].f(&x, &y);
      EXPECT_EQ(hbits(y), i < 2 ? c.epla : c.ha) << fs[i].name << std::hex << " x=0x" << c.x;
      EXPECT_EQ(st, 0) << fs[i].name << std::hex << " x=0x" << c.x;
      half inplace = x;
      fs[i].f(&inplace, &inplace);
      EXPECT_EQ(hbits(inplace), hbits(y)) << fs[i].name << " in place";
    }
  }
}

TEST(HalfCosine, ExactValues) {
  run(kCos, {{0x0000, 0x3C00, 0x3C00}, {0x8000, 0x3C00, 0x3C00}, {0x0001, 0x3C00, 0x3C00},
             {0x3C00, 0x3853, 0x3853}, {0x3E48, 0x0FED, 0x0FED}, {0x4248, 0xBC00, 0xBC00},
             {0x4BD9, 0xBBFF, 0xBC00},  // last input of the half path
             {0x4BDA, 0xBC00, 0xBC00}, {0xCBDA, 0xBC00, 0xBC00},
             {0x598C, 0x80FD, 0x80FD}, {0xD98C, 0x80FD, 0x80FD},  // +-177.5, rounded to nearest
             {0x6029, 0x02F7, 0x02F7}, {0xE029, 0x02F7, 0x02F7},  // +-532.5
             {0x7BFF, 0xB30F, 0xB30F}, {0x3C01, 0x3851, 0x3851}, {0xBC01, 0x3851, 0x3851}});
}

TEST(HalfSine, ExactValues) {
  run(kSin, {{0x0000, 0x0000, 0x0000}, {0x8000, 0x8000, 0x8000}, {0x0001, 0x0001, 0x0001},
             {0x8001, 0x8001, 0x8001}, {0x3C00, 0x3ABB, 0x3ABB}, {0xBC00, 0xBABB, 0xBABB},
             {0x3E48, 0x3C00, 0x3C00}, {0x4248, 0x13ED, 0x13ED},
             {0x52AC, 0x281B, 0x281B}, {0x52AD, 0x12C2, 0x12C2}, {0xD2AD, 0x92C2, 0x92C2},  // ep/la threshold
             {0x70E2, 0xB4E4, 0xB4E4}, {0x70E3, 0xBB2E, 0xBB2E}, {0xF0E3, 0x3B2E, 0x3B2E},  // ha threshold
             {0x7BFF, 0x3BCE, 0x3BCE}, {0xFBFF, 0xBBCE, 0xBBCE},
             {0x5D8C, 0x81FA, 0x81FA}, {0xDD8C, 0x01FA, 0x01FA},  // +-355, rounded to nearest
             {0x658C, 0x07E7, 0x07E7}, {0xE58C, 0x87E7, 0x87E7},  // +-1420
             {0x3C01, 0x3ABC, 0x3ABC}, {0xBC01, 0xBABC, 0xBABC}, {0x4D00, 0x3B4D, 0x3B4E}});
}

TEST(HalfSineCosine, InfinityAndNanStatuses) {
  struct Row {
    const Named<half>* f;
    int inf_status;
  };
  const Row rows[] = {{&kCos[0], 0}, {&kCos[1], 0}, {&kCos[2], 0}, {&kSin[0], 0}, {&kSin[1], 0}, {&kSin[2], 1}};
  for (const Row& r : rows) {
    for (uint16_t x : {0x7C00, 0xFC00, 0x7E00, 0xFE01, 0x7C01}) {
      const half in = hfrom(x);
      half y;
      const int st = r.f->f(&in, &y);
      EXPECT_GT(hbits(y) & 0x7FFF, 0x7C00) << r.f->name << std::hex << " x=0x" << x;
      EXPECT_EQ(st, (x & 0x7FFF) == 0x7C00 ? r.inf_status : 0) << r.f->name << std::hex << " x=0x" << x;
    }
  }
}

// Over every finite half: the largest error, the number of results that are
// not the correctly rounded value, and which inputs those are for ha.
struct Sweep {
  double max_ulp = 0;
  uint16_t worst = 0;
  int not_cr = 0;
  std::vector<uint16_t> not_cr_inputs;
};

Sweep sweep(Functor<half> f, bool sine) {
  Sweep s;
  for (uint32_t u = 0; u < 0x10000; ++u) {
    if ((u & 0x7C00) == 0x7C00) continue;
    const half x = hfrom(static_cast<uint16_t>(u));
    half y;
    f(&x, &y);
    const double xd = static_cast<float>(x);
    const double yd = static_cast<float>(y);
    const double err = ulp_error(sine, xd, yd, 10, -14);
    if (err > s.max_ulp) { s.max_ulp = err; s.worst = static_cast<uint16_t>(u); }
    const half cr = half(reference(sine, xd));
    if (hbits(cr) != hbits(y)) { ++s.not_cr; s.not_cr_inputs.push_back(static_cast<uint16_t>(u)); }
  }
  return s;
}

TEST(HalfSineCosine, ErrorOverAllFiniteInputs) {
  struct Row {
    Functor<half> f;
    bool sine;
    double max_ulp;
    int not_cr;
    std::vector<uint16_t> ha_not_cr;
  };
  const Row rows[] = {
      {scalar::cos_h_la_gen, false, 1.43, 8500, {}},
      {scalar::cos_h_ha_gen, false, 0.50014, 4, {0x2B7C, 0x2CB1, 0xAB7C, 0xACB1}},
      {scalar::sin_h_la_gen, true, 1.88, 7904, {}},
      {scalar::sin_h_ha_gen, true, 0.500016, 2, {0x32B3, 0xB2B3}},
  };
  for (const Row& r : rows) {
    const Sweep s = sweep(r.f, r.sine);
    EXPECT_LE(s.max_ulp, r.max_ulp + 1e-4) << std::hex << "worst x=0x" << s.worst;
    EXPECT_EQ(s.not_cr, r.not_cr);
    if (!r.ha_not_cr.empty()) EXPECT_EQ(s.not_cr_inputs, r.ha_not_cr);
  }
}

TEST(HalfSineCosine, EpAndLaAreOneAlgorithm) {
  for (uint32_t u = 0; u < 0x10000; ++u) {
    const half x = hfrom(static_cast<uint16_t>(u));
    half a, b, c, d;
    scalar::cos_h_ep_gen(&x, &a);
    scalar::cos_h_la_gen(&x, &b);
    scalar::sin_h_ep_gen(&x, &c);
    scalar::sin_h_la_gen(&x, &d);
    ASSERT_EQ(hbits(a), hbits(b)) << std::hex << u;
    ASSERT_EQ(hbits(c), hbits(d)) << std::hex << u;
  }
}

}  // namespace
