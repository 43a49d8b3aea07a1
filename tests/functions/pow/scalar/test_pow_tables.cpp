// Generated tables of the power functions: the rows that the generating rules
// must reproduce (regenerate with tools/pow_tables/gen_pow_tables.py).
#include <gtest/gtest.h>

#include <cstdint>

#include "functions/pow_common/pow_tables.hpp"

namespace {

namespace impl = veld::crux::vm::detail::gpu::zanth::scalar::impl;

struct Row {
  int at;
  uint64_t bits;
};

template <class Word>
void expect_rows(const Word* table, std::initializer_list<Row> rows, const char* name) {
  for (const Row& r : rows) EXPECT_EQ(static_cast<uint64_t>(table[r.at]), r.bits) << name << "[" << r.at << "]";
}

TEST(PowTables, FloatEpCarefulPath) {
  expect_rows(impl::kSpowEpTab,
              {{0, 0x3F800000}, {1, 0x3F640000}, {8, 0x3F000000},             // R1
               {11, 0x3E2B1E00}, {12, 0x36614FFD}, {17, 0xBED19B00}, {18, 0xB6B053FB},  // V1[1], V1[4]
               {9, 0}, {10, 0}, {25, 0}, {26, 0}, {52, 0}, {53, 0}, {103, 0}, {104, 0},  // R = 1 rows
               {30, 0x3F8A0000},                                                // R2[3] = 1.078125
               {54, 0x3FB88000}, {59, 0x3FBC8000}, {70, 0x3FB88000},            // R3[0], R3[5], R3[16]
               {105, 0x3F800000}, {106, 0}, {107, 0x3F80B1EE}, {108, 0xB3B02666},
               {359, 0x3FFE9E12}, {360, 0xB3A38470},                            // 2^(j/128)
               {361, 0x3A6A6369}, {362, 0xBEB1C35D}, {363, 0x3E246F69}, {364, 0xBDAB1EA1},
               {365, 0x3F317218}, {366, 0x3E75FDF0}, {367, 0x3D635847},
               {368, 0x7F000000}, {369, 0x00800000}, {371, 0x3F800000}, {372, 0xBF800000},
               {373, 0x47C00000}, {374, 0x3FB88000}, {375, 0x45800800}, {376, 0x5F800000},
               {377, 0x1F800000}, {378, 0}, {379, 0x80000000}},
              "spow_ep");
}

TEST(PowTables, FloatLogPairsWithSignedZeroTails) {
  expect_rows(impl::kSpowLogTbl,
              {{0, 0xC2FC0000}, {1, 0x00000000}, {2, 0xC2FC02E2}, {3, 0x36C77251}, {4, 0xC2FC05C0},
               {5, 0x3657A488}, {256, 0xC2FD2B80}, {257, 0xB5D1CFDF}, {510, 0xC2FDFE8E}, {511, 0xB61E2B7A},
               {512, 0xC2FE0000}, {513, 0x80000000}},
              "spow_log");
}

TEST(PowTables, FixedPointPathTables) {
  const uint8_t rcp[17] = {255, 240, 227, 215, 204, 194, 185, 177, 170, 163, 157, 151, 145, 140, 136, 131, 127};
  for (int j = 0; j < 17; ++j) EXPECT_EQ(impl::kSpowRcpTbl[j], rcp[j]) << j;
  EXPECT_EQ(impl::kSpowLog2Tbl[0], 0);
  EXPECT_EQ(impl::kSpowLog2Tbl[1], 0xB2671360338ACll);
  EXPECT_EQ(impl::kSpowLog2Tbl[8], 0x4A83CF0D01C170ll);
  EXPECT_EQ(impl::kSpowLog2Tbl[16], 0x80000000000000ll);
}

TEST(PowTables, DoubleCarefulPath) {
  expect_rows(impl::kDpowCoutTab,
              {{0, 0x3FF0000000000000}, {1, 0x3FEF07C000000000}, {32, 0x3FE0000000000000},
               {35, 0x3FA6BB01A01F0000}, {36, 0x3D3C995E7439DB71}, {65, 0xBFDA8F9D1C354000},
               {66, 0xBD4604F54F4F9854}, {99, 0x3FF0000000000000}, {131, 0x3FF0000000000000},
               {198, 0x3FF7154740000000}, {199, 0x3FF7151900000000}, {259, 0x3FF71B5380000000},
               {326, 0x3FF7154740000000}, {329, 0x3F07201750000000}, {330, 0x3D099925641F4F36},
               {583, 0}, {584, 0}, {587, 0x3FF0163DA9FB3335}, {588, 0x3C9B61299AB8CDB7},
               {713, 0x3FF6A09E667F3BCD}, {714, 0xBC9BDD3413B26455}, {841, 0x3E79C3A6966457E8},
               {849, 0x3F55D87FE78A6731}, {850, 0x7FE0000000000000}, {851, 0x0010000000000000},
               {853, 0x3FF0000000000000}, {854, 0xBFF0000000000000}, {855, 0x42C8000000000000},
               {856, 0x3FF7154740000000}, {857, 0x41A0000002000000}, {858, 0x4C70000000000000},
               {859, 0x3370000000000000}},
              "dpow_cout");
}

TEST(PowTables, DoubleMainPathTables) {
  expect_rows(impl::kDpowEpLT,
              {{0, 0x8000000000000000}, {1, 0xBF5FF802A9AB10E6}, {212, 0xBFD62C82F2B9C795},
               {213, 0x3FD61965CDB02C1F}, {512, 0}},
              "LT");
  expect_rows(impl::kDpowEpXT,
              {{0, 0x3FF0000000000000}, {1, 0x3FF00162F1A4047D}, {1242, 0x3FF85C2C5C967FB5},
               {2047, 0x3FFFFD3A52872E44}},
              "XT");
  expect_rows(impl::kDpowLaLog,
              {{0, 0xC08FF00000000000}, {1, 0}, {2, 0xC08FF005C3E0FFC2}, {3, 0xBD33AB2631D4676D},
               {1024, 0xC08FF80000000000}, {1025, 0}},
              "la log");
  expect_rows(impl::kDpowLaExp, {{0, 0x3FF0000000000000}, {1, 0x3FF00B1AFA5ABCBF}}, "la exp");
  expect_rows(impl::kDpowHaT0,
              {{0, 0x3FF7154740000000}, {1, 0x3FF70F8340000000}, {512, 0x3FEEC709C0000000},
               {1024, 0x3FE7154740000000}},
              "T0");
  expect_rows(impl::kDpowHaT1,
              {{0, 0}, {1, 0}, {2, 0x3F5712E100000000}, {3, 0x3E0EE8A22F7C5987}, {1024, 0xBFDA8FF900000000},
               {1025, 0xBE86302155DF0DE3}, {2048, 0}, {2049, 0}},
              "T1");
}

}  // namespace
