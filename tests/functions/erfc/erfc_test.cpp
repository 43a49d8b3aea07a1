// The complementary error function: bit-exact values and statuses of every
// functor (thresholds of the underflow status, subnormal results, the grid's
// half steps, the clamp, the two forms of a negative argument), the table
// rows the generator must reproduce, and the same arguments through a CPU
// queue and an emulated GPU.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <veld/crux/vm.hpp>

#include "common/edge_table.hpp"
#include "functions/erfc/scalar/erfc_bodies.hpp"
#include "functions/erfc/scalar/erfc_scalar.hpp"

namespace {

namespace vm = veld::crux::vm;
namespace scalar = vm::detail::gpu::zanth::scalar;
using edge_table::kAnyNaN;
using edge_table::Row;

template <class T>
sycl::event erfc_call(sycl::queue& q, sycl::span<const T> a, veld::crux::slice sa, sycl::span<T> y,
                      veld::crux::slice sy, const std::vector<sycl::event>& d, vm::enums::mode m,
                      const vm::detail::error_handler<T>& eh) {
  return vm::erfc(q, a, sa, y, sy, d, m, eh);
}

constexpr std::uint64_t kOneD = 0x3FF0000000000000, kTwoD = 0x4000000000000000;
const std::vector<Row> kDouble = {
    {0x0000000000000000, kOneD, kOneD, kOneD, 0, 0, 0},
    {0x8000000000000000, kOneD, kOneD, kOneD, 0, 0, 0},
    {0x0000000000000001, kOneD, kOneD, kOneD, 0, 0, 0},
    {0x37F0000000000000, kOneD, kOneD, kOneD, 0, 0, 0},  // 2^-128, the offset's floor
    {0x3FF0000000000000, 0x3FC4226162FBDDD5, 0x3FC4226162FBDDD5, 0x3FC4226162FBDDD5, 0, 0, 0},
    {0xBFF0000000000000, 0x3FFD7BB3D3A08445, 0x3FFD7BB3D3A08445, 0x3FFD7BB3D3A08445, 0, 0, 0},
    {0x4000000000000000, 0x3F7328F5EC350E67, 0x3F7328F5EC350E67, 0x3F7328F5EC350E67, 0, 0, 0},
    {0x403B000000000000, 0x0000000000019E0F, 0x0000000000019E0F, 0x0000000000019E0F, 0, 0, 0},  // 27
    // Just below the underflow threshold: the least subnormal.
    {0x403B39DC41E48BFC, 0x1, 0x1, 0x1, 0, 0, 0},
    // From the threshold on: +0 with underflow; +Inf without.
    {0x403B39DC41E48BFD, 0, 0, 0, 8, 8, 8},
    {0x403E000000000000, 0, 0, 0, 8, 8, 8},  // 30
    {0x7E37E43C8800759C, 0, 0, 0, 8, 8, 8},  // 1e300
    {0x7FF0000000000000, 0, 0, 0, 0, 0, 0},
    // The clamp's zero pair gives exactly 2 for negative arguments.
    {0xC03B3C0000000000, kTwoD, kTwoD, kTwoD, 0, 0, 0},
    {0xFFF0000000000000, kTwoD, kTwoD, kTwoD, 0, 0, 0},
    {0x7FF8000000000000, kAnyNaN, kAnyNaN, kAnyNaN, 0, 0, 0},
    {0xFFF8000000000001, kAnyNaN, kAnyNaN, kAnyNaN, 0, 0, 0},
    // A half step of the 1/128 grid (a tie of the node rounding).
    {0x3F70000000000000, 0x3FEFDBE45D687ACD, 0x3FEFDBE45D68B162, 0x3FEFDBE45D68B162, 0, 0, 0},
    // The last normal result of la/ha; ep is subnormal there.
    {0x403A8B12FC6E4891, 0x000FFFFFFFFEF579, 0x0010000000000332, 0x0010000000000332, 0, 0, 0},
    {0xC017744F8F74E94A, kTwoD, 0x3FFFFFFFFFFFFFFF, 0x3FFFFFFFFFFFFFFF, 0, 0, 0},
    {0xC017744F8F74E94B, kTwoD, kTwoD, kTwoD, 0, 0, 0},
};

constexpr std::uint64_t kOneS = 0x3F800000, kTwoS = 0x40000000;
const std::vector<Row> kFloat = {
    {0x00000000, kOneS, kOneS, kOneS, 0, 0, 0},
    {0x80000000, kOneS, kOneS, kOneS, 0, 0, 0},
    {0x00000001, kOneS, kOneS, kOneS, 0, 0, 0},
    {0x3F800000, 0x3E21130B, 0x3E21130B, 0x3E21130B, 0, 0, 0},
    {0x40000000, 0x3B9947B0, 0x3B9947B0, 0x3B9947AF, 0, 0, 0},
    {0xC0000000, 0x3FFF66B8, 0x3FFF66B8, 0x3FFF66B8, 0, 0, 0},
    // The last normal result, then subnormal ones: ep/la report underflow.
    {0x41131CDF, 0x00800083, 0x00800083, 0x00800083, 0, 0, 0},
    {0x41131CE0, 0x007FFFEE, 0x007FFFEE, 0x007FFFEE, 8, 8, 0},
    {0x4120A000, 0x1, 0x1, 0x1, 8, 8, 0},
    // ha's last node holds zero: +0, reported as underflow.
    {0x4120A001, 0x1, 0x1, 0, 8, 8, 8},
    {0x4120DDFA, 0x1, 0x1, 0, 8, 8, 8},
    // ha's tail: 2^-149 at this one float, +0 from the next on.
    {0x4120DDFB, 0x1, 0x1, 0x1, 8, 8, 0},
    {0x4120DDFC, 0, 0, 0, 8, 8, 8},
    {0x7F7FFFFF, 0, 0, 0, 8, 8, 8},
    {0x7F800000, 0, 0, 0, 8, 8, 0},
    {0xC07547CA, 0x3FFFFFFF, 0x3FFFFFFF, 0x3FFFFFFF, 0, 0, 0},
    {0xC07547CB, kTwoS, kTwoS, kTwoS, 0, 0, 0},
    {0xFF800000, kTwoS, kTwoS, kTwoS, 0, 0, 0},
    {0x7FC00000, kAnyNaN, kAnyNaN, kAnyNaN, 0, 0, 0},
    {0xFFC00001, kAnyNaN, kAnyNaN, kAnyNaN, 0, 0, 0},
};

// Half: rounded to nearest from the float result (the device values); the
// status is the float result's.
Row half_row(std::uint64_t x, std::uint64_t y, int st = 0) { return {x, y, y, y, st, st, st}; }
const std::vector<Row> kHalf = {
    half_row(0x0000, 0x3C00), half_row(0x8000, 0x3C00), half_row(0x0001, 0x3C00),
    half_row(0x0B17, 0x3C00),  // a tie of the float result, to even
    half_row(0x3800, 0x37AC), half_row(0xB800, 0x3E15), half_row(0x3C00, 0x3109), half_row(0x4000, 0x1CCA),
    half_row(0xC000, 0x3FFB), half_row(0x4170, 0x07E7), half_row(0x4171, 0x07D1), half_row(0x41AB, 0x0404),
    half_row(0x41AC, 0x03F8), half_row(0x43AA, 0x0001), half_row(0x43AB, 0x0001), half_row(0x43D6, 0x0001),
    half_row(0x43D7, 0x0000), half_row(0x4898, 0x0000),
    half_row(0x4899, 0x0000, 8), half_row(0x7BFF, 0x0000, 8), half_row(0x7C00, 0x0000, 8),
    half_row(0xC0EE, 0x3FFF), half_row(0xC0EF, 0x4000), half_row(0xFBFF, 0x4000), half_row(0xFC00, 0x4000),
    half_row(0x7E00, kAnyNaN), half_row(0x7C01, kAnyNaN), half_row(0xFE00, kAnyNaN),
};

const edge_table::Functors<double> kD{scalar::erfc_d_ep_gen, scalar::erfc_d_la_gen, scalar::erfc_d_ha_gen};
const edge_table::Functors<float> kS{scalar::erfc_s_ep_fp64only, scalar::erfc_s_la_fp64only,
                                     scalar::erfc_s_ha_fp64only};
const edge_table::Functors<sycl::half> kH{scalar::erfc_h_ep_fp64only_fp32cast, scalar::erfc_h_la_fp64only_fp32cast,
                                          scalar::erfc_h_ha_fp64only_fp32cast};

TEST(ErfcValues, Functors) {
  edge_table::expect_rows("erfc d", kD, kDouble);
  edge_table::expect_rows("erfc s", kS, kFloat);
  edge_table::expect_rows("erfc h", kH, kHalf);
}

TEST(ErfcValues, CpuQueueAndEmulatedGpu) {
  edge_table::expect_everywhere<double>("erfc d", &erfc_call<double>, kD, kDouble);
  edge_table::expect_everywhere<float>("erfc s", &erfc_call<float>, kS, kFloat);
  edge_table::expect_everywhere<sycl::half>("erfc h", &erfc_call<sycl::half>, kH, kHalf);
}

// The half functors are the float ep/la method rounded to half, status
// decided on the float result: every half argument.
TEST(ErfcValues, HalfIsTheFloatMethodRounded) {
  for (std::uint32_t u = 0; u < 0x10000; ++u) {
    const sycl::half x = edge_table::from_bits<sycl::half>(u);
    const float xf = static_cast<float>(x);
    float r;
    const int want_st = scalar::erfc_s_la_fp64only(&xf, &r);
    sycl::half y;
    const int st = scalar::erfc_h_ha_fp64only_fp32cast(&x, &y);
    if (edge_table::is_nan(r)) {
      EXPECT_TRUE(edge_table::is_nan(y)) << std::hex << u;
    } else {
      ASSERT_EQ(edge_table::to_bits(y), edge_table::to_bits(sycl::half(r))) << std::hex << u;
    }
    ASSERT_EQ(st, want_st) << std::hex << u;
  }
}

// The generated tables reproduce the rows their rules are checked by.
TEST(ErfcTables, SampleRows) {
  namespace d = scalar::erfc_d_method;
  namespace s = scalar::erfc_s_method;
  struct Pair {
    const std::uint64_t* table;
    int i;
    std::uint64_t first, second;
  };
  for (const Pair& p : {Pair{d::internal_derfc_ep_data, 0, 0x47f0000000000000, 0x47f20dd750429b6d},
                        Pair{d::internal_derfc_ep_data, 64, 0x47c4226162fbddd5, 0x47da911f096fbc26},
                        Pair{d::internal_derfc_ep_data, 1742, 0x04c7c5a693980a40, 0x05243bdb9112e65b},
                        Pair{d::internal_derfc_ep_data, 1743, 0, 0},
                        Pair{d::internal_derfc_la_data, 1, 0x47efb7c9030853b3, 0x47f20d8f1975c85d},
                        Pair{d::internal_derfc_la_data, 3486, 0x04b44ae6c097e3b8, 0x051148391a9b5b70},
                        Pair{d::internal_derfc_la_data, 3487, 0, 0},
                        Pair{d::internal_derfc_ha_data, 0, 0x47f0000000000000, 0x00020dd750429b6d},
                        Pair{d::internal_derfc_ha_data, 1, 0x47efb7c9030853b2, 0x71120d8f1975c85d},
                        Pair{d::internal_derfc_ha_data, 128, 0x47c4226162fbddd4, 0x451a911f096fbc26},
                        Pair{d::internal_derfc_ha_data, 3486, 0x04b44ae6c097e3b7, 0x036148391a9b5b70},
                        Pair{d::internal_derfc_ha_data, 3487, 0, 0}}) {
    EXPECT_EQ(p.table[2 * p.i], p.first) << p.i;
    EXPECT_EQ(p.table[2 * p.i + 1], p.second) << p.i;
  }
  // Node 2923 keeps its value word rounded up, with no tail correction.
  EXPECT_EQ(d::internal_derfc_ha_data[2 * 2923 + 1] >> 55, 0u);
  struct Pair32 {
    int i;
    std::uint32_t first, second;
  };
  for (const Pair32& p : {Pair32{0, 0x5f800000, 0x00106ebb}, Pair32{1, 0x5f7b7ca2, 0x1c9065b4},
                          Pair32{64, 0x5e21130b, 0x08d488f8}, Pair32{642, 0x14cb653a, 0x0680259a},
                          Pair32{643, 0, 0}}) {
    EXPECT_EQ(s::internal_serfc_ha_data[2 * p.i], p.first) << p.i;
    EXPECT_EQ(s::internal_serfc_ha_data[2 * p.i + 1], p.second) << p.i;
  }
}

}  // namespace
