// The normal distribution function: bit-exact values and statuses of every
// functor (the underflow threshold and its neighbours, the last nodes, where
// results reach 1, the two signs), the table rows the generator must
// reproduce, and the same arguments through a CPU queue and an emulated GPU.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <veld/crux/vm.hpp>

#include "common/edge_table.hpp"
#include "functions/cdfnorm/scalar/cdfnorm_bodies.hpp"
#include "functions/cdfnorm/scalar/cdfnorm_scalar.hpp"  // generated

namespace {

namespace vm = veld::crux::vm;
namespace scalar = vm::detail::gpu::zanth::scalar;
using edge_table::kAnyNaN;
using edge_table::Row;

template <class T>
sycl::event cdfnorm_call(sycl::queue& q, sycl::span<const T> a, veld::crux::slice sa, sycl::span<T> y,
                         veld::crux::slice sy, const std::vector<sycl::event>& d, vm::enums::mode m,
                         const vm::detail::error_handler<T>& eh) {
  return vm::cdfnorm(q, a, sa, y, sy, d, m, eh);
}

Row all(std::uint64_t x, std::uint64_t y, int st = 0) { return {x, y, y, y, st, st, st}; }

constexpr std::uint64_t kHalfD = 0x3FE0000000000000, kOneD = 0x3FF0000000000000;
const std::vector<Row> kDouble = {
    all(0x0000000000000000, kHalfD), all(0x8000000000000000, kHalfD), all(0x0000000000000001, kHalfD),
    all(0x3FF0000000000000, 0x3FEAEC4BD120D37D),  // 1
    all(0xBFF0000000000000, 0x3FC44ED0BB7CB20B),  // -1
    all(0x4014000000000000, 0x3FEFFFFF661AE86F),  // 5
    all(0xC014000000000000, 0x3E933CA2F2133831),  // -5
    // Where the results reach 1.
    {0x402095B059D67C4C, 0x3FEFFFFFFFFFFFFF, 0x3FEFFFFFFFFFFFFF, 0x3FEFFFFFFFFFFFFF, 0, 0, 0},
    {0x402095B059D67C4D, 0x3FEFFFFFFFFFFFFF, kOneD, kOneD, 0, 0, 0},
    all(0x402095B059D67E87, kOneD),
    all(0x4043400000000000, kOneD), all(0x40433F0000000000, kOneD), all(0x7FF0000000000000, kOneD),
    // T gives the least subnormal; ep's main path gives +0 just above T,
    // reported as underflow like every +0 below T.
    all(0xC0433E21DC3F3BD7, 0x1),
    {0xC0433E21DC3F3BD6, 0, 0x1, 0x1, 8, 0, 0},
    all(0xC0433E21DC3F3BD8, 0, 8), all(0xC0433EB851EB851F, 0, 8), all(0xFE37E43C8800759C, 0, 8),
    all(0xFFF0000000000000, 0),
    all(0x7FF8000000000000, kAnyNaN), all(0xFFF8000000000001, kAnyNaN),
};

constexpr std::uint64_t kHalfS = 0x3F000000, kOneS = 0x3F800000;
const std::vector<Row> kFloat = {
    all(0x00000000, kHalfS), all(0x80000000, kHalfS), all(0x00000001, kHalfS), all(0x7F800000, kOneS),
    all(0xFF800000, 0), all(0x7FC00000, kAnyNaN),
    // T, and below it.
    all(0xC162B914, 0x1), all(0xC162B915, 0, 8), all(0xFF7FFFFF, 0, 8),
    // Between T and -14.1640625 la and ha use the last (zero) node: +0,
    // reported as underflow; ep gives the least subnormal.
    {0xC162B913, 0x1, 0, 0, 0, 8, 8},
    {0xC162A001, 0x1, 0, 0, 0, 8, 8},
    all(0xC162A000, 0x1),
    // Where the results reach 1.
    all(0x40AD707F, 0x3F7FFFFF),
    {0x40AD7080, kOneS, 0x3F7FFFFF, 0x3F7FFFFF, 0, 0, 0},
    all(0x40AD7081, kOneS), all(0x41630000, kOneS),
    all(0xC1600000, 0x6),  // -14
    all(0x3F000000, 0x3F3103AF), all(0xBF000000, 0x3E9DF8A2), all(0x3F800000, 0x3F57625E),
    all(0xBF800000, 0x3E227686), all(0x40000000, 0x3F7A2D0C), all(0xC0000000, 0x3CBA5E7C),
    all(0x40400000, 0x3F7FA788), all(0xC0400000, 0x3AB0EF10), all(0x40A00000, 0x3F7FFFFB),
    all(0xC0A00000, 0x3499E518), all(0xC1200000, 0x191363AF),
};

// Half: rounded to nearest from the float ep result (the device values).
const std::vector<Row> kHalf = {
    all(0x0000, 0x3800), all(0x8000, 0x3800), all(0x3800, 0x3988), all(0xB800, 0x34F0), all(0x3C00, 0x3ABB),
    all(0xBC00, 0x3114), all(0x4000, 0x3BD1), all(0xC000, 0x25D3), all(0xC200, 0x1587), all(0xC400, 0x0213),
    all(0x3F09, 0x3BB0), all(0xC2F8, 0x0C0B), all(0xC356, 0x0801), all(0xC358, 0x07E4), all(0xC54B, 0x0001),
    all(0xC54C, 0x0001), all(0xC56B, 0x0001), all(0xC56C, 0x0000), all(0xCB15, 0x0000),
    all(0xCB16, 0x0000, 8), all(0xFBFF, 0x0000, 8), all(0xFC00, 0x0000),
    all(0x42F8, 0x3BFF), all(0x42FA, 0x3C00), all(0x7BFF, 0x3C00), all(0x7C00, 0x3C00),
    all(0x7E00, kAnyNaN), all(0x7C01, kAnyNaN), all(0xFE00, kAnyNaN),
};

const edge_table::Functors<double> kD{scalar::cdfnorm_d_ep_gen, scalar::cdfnorm_d_la_gen, scalar::cdfnorm_d_ha_gen};
const edge_table::Functors<float> kS{scalar::cdfnorm_s_ep_fp64only, scalar::cdfnorm_s_la_fp64only,
                                     scalar::cdfnorm_s_ha_fp64only};
const edge_table::Functors<sycl::half> kH{scalar::cdfnorm_h_ep_fp64only_fp32cast,
                                          scalar::cdfnorm_h_la_fp64only_fp32cast,
                                          scalar::cdfnorm_h_ha_fp64only_fp32cast};

TEST(CdfNormValues, Functors) {
  edge_table::expect_rows("cdfnorm d", kD, kDouble);
  edge_table::expect_rows("cdfnorm s", kS, kFloat);
  edge_table::expect_rows("cdfnorm h", kH, kHalf);
}

TEST(CdfNormValues, CpuQueueAndEmulatedGpu) {
  edge_table::expect_everywhere<double>("cdfnorm d", &cdfnorm_call<double>, kD, kDouble);
  edge_table::expect_everywhere<float>("cdfnorm s", &cdfnorm_call<float>, kS, kFloat);
  edge_table::expect_everywhere<sycl::half>("cdfnorm h", &cdfnorm_call<sycl::half>, kH, kHalf);
}

// The smallest arguments with a normal result (la/ha, then ep): the double
// below gives a subnormal one.
TEST(CdfNormValues, DoubleSubnormalBoundary) {
  struct Edge {
    int (*f)(const double*, double*);
    std::uint64_t x;
  };
  for (const Edge& e : {Edge{scalar::cdfnorm_d_la_gen, 0xC042C27B05BF1A0A},
                        Edge{scalar::cdfnorm_d_ha_gen, 0xC042C27B05BF1A0A},
                        Edge{scalar::cdfnorm_d_ep_gen, 0xC042C27B05BF19F7}}) {
    const double at = edge_table::from_bits<double>(e.x), below = edge_table::from_bits<double>(e.x + 1);
    double y_at, y_below;
    EXPECT_EQ(e.f(&at, &y_at), 0);
    EXPECT_EQ(e.f(&below, &y_below), 0);
    EXPECT_GE(edge_table::to_bits(y_at), 0x0010000000000000u) << std::hex << e.x;
    EXPECT_LT(edge_table::to_bits(y_below), 0x0010000000000000u) << std::hex << e.x;
  }
}

// The half functors are the float ep method rounded to half, with its status:
// every half argument.
TEST(CdfNormValues, HalfIsTheFloatEpMethodRounded) {
  for (std::uint32_t u = 0; u < 0x10000; ++u) {
    const sycl::half x = edge_table::from_bits<sycl::half>(u);
    const float xf = static_cast<float>(x);
    float r;
    const int want_st = scalar::cdfnorm_s_ep_fp64only(&xf, &r);
    sycl::half y;
    const int st = scalar::cdfnorm_h_la_fp64only_fp32cast(&x, &y);
    if (edge_table::is_nan(r)) {
      EXPECT_TRUE(edge_table::is_nan(y)) << std::hex << u;
    } else {
      ASSERT_EQ(edge_table::to_bits(y), edge_table::to_bits(sycl::half(r))) << std::hex << u;
    }
    ASSERT_EQ(st, want_st) << std::hex << u;
  }
}

// The generated tables reproduce the rows their rules are checked by.
TEST(CdfNormTables, SampleRows) {
  namespace d = scalar::cdfnorm_d_method;
  namespace s = scalar::cdfnorm_s_method;
  struct Pair {
    const std::uint64_t* table;
    int i;
    std::uint64_t first, second;
  };
  for (const Pair& p : {Pair{d::internal_dcdfnorm_ep_data, 0, 0x47E0000000000000, 0x47D9884533D43651},
                        Pair{d::internal_dcdfnorm_la_data, 0, 0x47E0000000000000, 0x47D9884533D43651},
                        Pair{d::internal_dcdfnorm_ep_data, 2463, 0x04C0A64913E8D2BA, 0x0514096FF90BC5A0},
                        Pair{d::internal_dcdfnorm_ep_data, 2464, 0, 0},
                        Pair{d::internal_dcdfnorm_la_data, 4927, 0, 0},
                        Pair{d::internal_dcdfnorm_ha_data, 0, 0x47E0000000000000, 0x0009884533D43651},
                        Pair{d::internal_dcdfnorm_ha_data, 1, 0x47DFCCEF97A34A16, 0x1A998812237CDF10},
                        Pair{d::internal_dcdfnorm_ha_data, 4927, 0x0010000000000000, 0}}) {
    EXPECT_EQ(p.table[2 * p.i], p.first) << p.i;
    EXPECT_EQ(p.table[2 * p.i + 1], p.second) << p.i;
  }
  struct Pair32 {
    const std::uint32_t* table;
    int i;
    std::uint32_t first, second;
  };
  for (const Pair32& p : {Pair32{s::internal_scdfnorm_ep_data, 0, 0x57000000, 0x56cc422a},
                          Pair32{s::internal_scdfnorm_ep_data, 1, 0x56f99e33, 0x56cc28a3},
                          Pair32{s::internal_scdfnorm_ep_data, 32, 0x56227686, 0x5677c72c},
                          Pair32{s::internal_scdfnorm_ep_data, 453, 0x0c9c14c9, 0x0e8ac715},
                          Pair32{s::internal_scdfnorm_ep_data, 454, 0, 0},
                          Pair32{s::internal_scdfnorm_la_data, 1, 0x56fccf00, 0x56cc3bc8},
                          Pair32{s::internal_scdfnorm_la_data, 64, 0x56227686, 0x5677c72c},
                          Pair32{s::internal_scdfnorm_la_data, 906, 0x0c9c14c9, 0x0e8ac715},
                          Pair32{s::internal_scdfnorm_la_data, 907, 0, 0},
                          Pair32{s::internal_scdfnorm_ha_data, 0, 0x5f000000, 0x004c422a},
                          Pair32{s::internal_scdfnorm_ha_data, 1, 0x5efcceff, 0x8ccc3bc8},
                          Pair32{s::internal_scdfnorm_ha_data, 64, 0x5e227685, 0x70f7c72c},
                          Pair32{s::internal_scdfnorm_ha_data, 906, 0x149c14c8, 0x0a8ac715},
                          Pair32{s::internal_scdfnorm_ha_data, 907, 0x00800000, 0}}) {
    EXPECT_EQ(p.table[2 * p.i], p.first) << p.i;
    EXPECT_EQ(p.table[2 * p.i + 1], p.second) << p.i;
  }
  // A pair of the 1/32 grid equals the la pair of the same node.
  for (int k = 0; k < 454; ++k) {
    ASSERT_EQ(s::internal_scdfnorm_ep_data[2 * k], s::internal_scdfnorm_la_data[4 * k]) << k;
    ASSERT_EQ(s::internal_scdfnorm_ep_data[2 * k + 1], s::internal_scdfnorm_la_data[4 * k + 1]) << k;
  }
}

}  // namespace
