// Generated tables shared by the sine and the cosine: the rows that the
// generating rules must reproduce (regenerate with tools/trig/gen_trig_tables.py).
#include <gtest/gtest.h>

#include <cstdint>

#include "functions/trig/trig_tables.hpp"

namespace {

namespace impl = veld::crux::vm::detail::gpu::zanth::scalar::impl;

struct QuadCase {
  int row;
  uint64_t t0, t1, t2, t3;
};

void expect_rows(const impl::QuadRow* table, int offset, int rows, std::initializer_list<QuadCase> cases) {
  for (const QuadCase& c : cases) {
    const impl::QuadRow& r = table[(c.row + offset) % rows];
    EXPECT_EQ(r.t0, c.t0) << "row " << c.row;
    EXPECT_EQ(r.t1, c.t1) << "row " << c.row;
    EXPECT_EQ(r.t2, c.t2) << "row " << c.row;
    EXPECT_EQ(r.t3, c.t3) << "row " << c.row;
  }
}

constexpr uint64_t kOne = 0x3ff0000000000000ull, kMinusOne = 0xbff0000000000000ull, kMinusZero = 1ull << 63;

TEST(TrigTables, FloatReductionWords) {
  const uint32_t expected[8] = {0x00000000, 0x28be60db, 0x9391054a, 0x7f09d5f4,
                                0x7d4d3770, 0x36d8a566, 0x4f10e410, 0x7f9458ea};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(impl::kInv2PiWordsF32[i], expected[i]) << i;
}

TEST(TrigTables, HaWordsAreTruncatedFractionOfInverseTwoPi) {
  const uint32_t head[6] = {0x00000000, 0x00000000, 0x28be60db, 0x9391054a, 0x7f09d5f4, 0x7d4d3770};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(impl::kInv2PiWordsHa[i], head[i]) << i;
  EXPECT_EQ(impl::kInv2PiWordsHa[37], 0x47e35742u);
  EXPECT_EQ(impl::kInv2PiWordsHa[38], 0x1580cc11u);
  EXPECT_EQ(impl::kInv2PiWordsHa[39], 0xbf1edaeau);
  for (int i = 40; i < 44; ++i) EXPECT_EQ(impl::kInv2PiWordsHa[i], 0u) << i;
  // The float table's words are the same bits.
  for (int i = 1; i < 8; ++i) EXPECT_EQ(impl::kInv2PiWordsHa[i + 1], impl::kInv2PiWordsF32[i]) << i;
}

TEST(TrigTables, LaReductionRows) {
  struct Row {
    int e;
    uint64_t w0, w1, w2;
  };
  const Row rows[] = {
      {885, 0, 0, 0},
      {886, 0, 0, 1},
      {1046, 0x0000000145f306dcull, 0x9c882a53f84eafa3ull, 0xea69bb81b6c52b32ull},
      {1075, 0x28be60db9391054aull, 0x7f09d5f47d4d3770ull, 0x36d8a5664f10e410ull},
      {2046, 0x4f758fd7cbe2f67aull, 0x0e73ef14a525d4d7ull, 0xf6bf623f1aba10acull},
      {2047, 0x9eeb1faf97c5ecf4ull, 0x1ce7de294a4ba9afull, 0xed7ec47e35742158ull},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(impl::kLaReduction[r.e].w0, r.w0) << r.e;
    EXPECT_EQ(impl::kLaReduction[r.e].w1, r.w1) << r.e;
    EXPECT_EQ(impl::kLaReduction[r.e].w2, r.w2) << r.e;
  }
  for (int e = 0; e < 886; ++e) ASSERT_EQ(impl::kLaReduction[e].w2, 0u) << e;
}

TEST(TrigTables, LaCosineRows) {
  expect_rows(impl::kLaCosTable, 0, 512,
              {{0, 0, 0, kOne, 0},
               {1, 0x3f6b78b80c84e1eeull, 0xbf90000000000000ull, 0x3fefff62169b92dbull, 0x3c85dda3c0000000ull},
               {2, 0x3f7b7aa821726608ull, 0xbfa0000000000000ull, 0x3feffd886084cd0dull, 0xbc81354d40000000ull},
               {64, 0xbfca827999fcef32ull, 0xbfe0000000000000ull, 0x3fe6a09e667f3bcdull, 0xbc8bdd3400000000ull},
               {127, 0x3f13bd2c8da49511ull, 0xbff0000000000000ull, 0x3f8921d1fcdec784ull, 0x3c29878ea0000000ull},
               {128, 0, kMinusOne, 0, 0},
               {256, 0, 0, kMinusOne, 0},
               {384, 0, kOne, 0, 0},
               {511, 0xbf6b78b80c84e1eeull, 0x3f90000000000000ull, 0x3fefff62169b92dbull, 0x3c85dda3c0000000ull}});
  for (int j = 1; j < 512; ++j) {
    const impl::QuadRow &r = impl::kLaCosTable[j], &m = impl::kLaCosTable[512 - j];
    ASSERT_EQ(r.t0 ^ m.t0, r.t0 == 0 ? 0 : kMinusZero) << j;
    ASSERT_EQ(r.t1 ^ m.t1, r.t1 == 0 ? 0 : kMinusZero) << j;
    ASSERT_EQ(r.t2, m.t2) << j;
    ASSERT_EQ(r.t3, m.t3) << j;
  }
}

TEST(TrigTables, LaSineRowsAreTheCosineTableShifted) {
  expect_rows(impl::kLaCosTable, impl::kLaSinRowOffset, 512,
              {{0, 0, kOne, 0, 0},
               {1, 0xbf13bd2c8da49511ull, kOne, 0x3f8921d1fcdec784ull, 0x3c29878ea0000000ull},
               {2, 0xbf33bcfbd9979a27ull, kOne, 0x3f992155f7a3667eull, 0xbbfb1d6300000000ull},
               {64, 0x3fca827999fcef32ull, 0x3fe0000000000000ull, 0x3fe6a09e667f3bcdull, 0xbc8bdd3400000000ull},
               {127, 0xbf6b78b80c84e1eeull, 0x3f90000000000000ull, 0x3fefff62169b92dbull, 0x3c85dda3c0000000ull},
               {128, 0, 0, kOne, 0},
               {256, 0, kMinusOne, 0, 0},
               {384, 0, 0, kMinusOne, 0},
               {511, 0xbf13bd2c8da49511ull, kOne, 0xbf8921d1fcdec784ull, 0xbc29878ea0000000ull}});
}

TEST(TrigTables, EpSineCosineRows) {
  // The same rows serve the double ep functors and the half ha sine.
  expect_rows(impl::kEpSinCosTable, 0, 64,
              {{0, 0, 0, 0, kOne},
               {1, 0xbf73b92e176d6d31ull, 0x3fb917a6bc29b42cull, 0xbc3e2718e0000000ull, kOne},
               {8, 0x3fca827999fcef32ull, 0x3fe6a09e667f3bcdull, 0xbc8bdd3420000000ull, 0x3fe0000000000000ull},
               {15, 0xbf9ba1650f592f50ull, 0x3fefd88da3d12526ull, 0xbc887df640000000ull, 0x3fc0000000000000ull},
               {16, 0, kOne, 0, kMinusZero},
               {32, 0, 0, 0, kMinusOne},
               {48, kMinusZero, kMinusOne, 0, kMinusZero},
               {63, 0xbf73b92e176d6d31ull, 0xbfb917a6bc29b42cull, 0x3c3e2718e0000000ull, kOne}});
}

TEST(TrigTables, EpReductionPiecesOfFourOverPi) {
  EXPECT_EQ(impl::kEpReduction[20], 0u);
  EXPECT_EQ(impl::kEpReduction[21], 0x4c745f3060000000ull);  // piece 0
  EXPECT_EQ(impl::kEpReduction[22], 0x4aeb939100000000ull);  // piece 1
  EXPECT_EQ(impl::kEpReduction[23], 0x494529fc20000000ull);  // piece 2
  EXPECT_EQ(impl::kEpReduction[69], 0x016aeafc20000000ull);  // piece 48
  EXPECT_EQ(impl::kEpReduction[1], kMinusOne);
  EXPECT_EQ(impl::kEpReduction[2], kOne);
  EXPECT_EQ(impl::kEpReduction[3], kMinusOne);
  // Every piece from piece 1 on has at least 21 significant bits.
  for (int k = 1; k < 49; ++k) {
    const int unbiased = static_cast<int>(impl::kEpReduction[21 + k] >> 52) - 1023;
    ASSERT_GE(unbiased - (176 - 25 * k), 20) << k;
  }
}

}  // namespace
