// The generated tables reproduce the sample rows of their rules
// (tools/ln/gen_ln_tables.py writes them).
#include <gtest/gtest.h>

#include <cstdint>

#include "ln_test_util.hpp"

using namespace ln_test;

namespace {

constexpr float kF32Cout[210] = {
#include "functions/ln/scalar/tables/ln_f32_cout_tab.inc"
};
constexpr double kF64Cout[210] = {
#include "functions/ln/scalar/tables/ln_f64_cout_tab.inc"
};
constexpr double kLogTable[513] = {
#include "functions/ln/scalar/tables/ln_f64_log_table.inc"
};
constexpr double kLogPairs[513][2] = {
#include "functions/ln/scalar/tables/ln_f64_log_pairs.inc"
};
constexpr double kAtan[251] = {
#include "functions/ln/scalar/tables/ln_f64_atan_tab.inc"
};

}  // namespace

TEST(LnTables, SinglePrecisionReciprocalRows) {
  const uint32_t rows[][4] = {{1, 0x3f7c0000u, 0x3c810000u, 0x35acb127u},
                              {2, 0x3f780000u, 0x3d020000u, 0x372ec4f4u},
                              {32, 0x3f2a0000u, 0x3ed19a00u, 0x3580449fu},
                              {64, 0x3f000000u, 0x3f317200u, 0x35bfbe8eu}};
  for (const auto& r : rows) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(bits32(kF32Cout[3 * r[0] + i]), r[1 + i]) << "row " << r[0];
  }
  EXPECT_EQ(kF32Cout[0], 1.0f);
  EXPECT_EQ(kF32Cout[1], 0.0f);
  // Rounding 1/(1 + j/64) to 1/128 makes neighbours equal.
  EXPECT_EQ(kF32Cout[3 * 33], kF32Cout[3 * 34]);
  EXPECT_EQ(kF32Cout[3 * 62], kF32Cout[3 * 63]);
  EXPECT_EQ(bits32(kF32Cout[197]), 0x48000040u);
  EXPECT_EQ(bits32(kF32Cout[209]), 0xbe0005a0u);
}

TEST(LnTables, DoublePrecisionReciprocalRows) {
  const uint64_t rows[][4] = {{1, 0x3fef800000000000ull, 0x3f90205658a00000ull, 0xbd894f716c1b8bdfull},
                              {2, 0x3fef080000000000ull, 0x3f9f7a9b16800000ull, 0xbd7f5ea936c720c1ull},
                              {32, 0x3fe5540000000000ull, 0x3fd9f7240cc0e000ull, 0x3d4b6291b174879dull},
                              {63, 0x3fe0200000000000ull, 0x3fe5ee82aa241800ull, 0x3d2202380cda46beull},
                              {64, 0x3fe0000000000000ull, 0x3fe62e42fefa3800ull, 0x3d2ef35793c76730ull}};
  for (const auto& r : rows) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(bits64(kF64Cout[3 * r[0] + i]), r[1 + i]) << "row " << r[0];
  }
  EXPECT_EQ(bits64(kF64Cout[195]), 0x3fe62e42fefa3800ull);
  EXPECT_EQ(bits64(kF64Cout[197]), 0x42d0000000000040ull);
  EXPECT_EQ(bits64(kF64Cout[209]), 0xbfc000b405a2836dull);
}

TEST(LnTables, LogTableAndPairs) {
  EXPECT_EQ(bits64(kLogTable[0]), 0x8000000000000000ull);
  EXPECT_EQ(bits64(kLogTable[512]), 0ull);
  EXPECT_EQ(bits64(kLogTable[1]), 0xbf5ff802a9ab10e6ull);
  EXPECT_EQ(kLogTable[212], -0.34646676734620857);
  EXPECT_EQ(kLogTable[213], 0.3453001507447783);
  EXPECT_EQ(bits64(kLogPairs[0][0]), 0xc086232bdd7a8300ull);
  EXPECT_EQ(bits64(kLogPairs[0][1]), 0xbe1ce91eef3fb100ull);
  EXPECT_EQ(bits64(kLogPairs[512][0]), 0xc08628b76e3a4180ull);
  EXPECT_EQ(kLogPairs[512][1], -1.6844666423272392e-09);
  for (int k = 0; k < 513; ++k) {  // every head is a multiple of 2^-40
    const double scaled = kLogPairs[k][0] * 0x1p40;
    EXPECT_EQ(scaled, static_cast<double>(static_cast<int64_t>(scaled))) << k;
  }
}

TEST(LnTables, ArcTangentRows) {
  const uint64_t rows[][3] = {{0, 0x3fc3d6eee8000000ull, 0x3df8cc4d8b0d1d86ull},
                              {1, 0x3fcb90d750000000ull, 0x3e1493051022f622ull},
                              {7, 0x3ff0d38f30000000ull, 0xbe4d22fb0b7a1b84ull},
                              {113, 0x3ff921fb58000000ull, 0xbe4dde9740145fccull}};
  for (const auto& r : rows) {
    EXPECT_EQ(bits64(kAtan[2 * r[0]]), r[1]) << "row " << r[0];
    EXPECT_EQ(bits64(kAtan[2 * r[0] + 1]), r[2]) << "row " << r[0];
  }
  EXPECT_EQ(bits64(kAtan[228]), 0xbfd5555555555555ull);
  EXPECT_EQ(bits64(kAtan[250]), 0x41a0000002000000ull);
}
