// Generated tables of the exponential: the rows that the generating rules
// must reproduce (regenerate with tools/exp/gen_exp_tables.py).
#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct Entry {
  uint64_t w;
};

const Entry kDexpLa[32] = {
#include "functions/exp/scalar/exp_d_la_table.inc"
};

const uint64_t kRcpPi[20] = {
#include "functions/exp/scalar/exp_rcp_pi_table.inc"
};

TEST(ExpTables, DoubleLaTableRows) {
  EXPECT_EQ(kDexpLa[0].w, 0x0000000000000000ull);
  EXPECT_EQ(kDexpLa[1].w, 0x0000D9B0D3158574ull);
  EXPECT_EQ(kDexpLa[16].w, 0x000EA09E667F3BCDull);  // sqrt(2) with bit 51 flipped
  EXPECT_EQ(kDexpLa[31].w, 0x0000D0765B6E4540ull);
  for (int j = 0; j < 32; ++j) EXPECT_EQ(kDexpLa[j].w >> 52, 0u) << j;
}

TEST(ExpTables, ReciprocalPiWords) {
  EXPECT_EQ(kRcpPi[19], 0ull);
  EXPECT_EQ(kRcpPi[18], 0x145F306DC9C882A5ull);
}

}  // namespace
