// Every dispatch row of every function binds its key to its entry: the
// twelve host rows of the classic letters (precision | classic | cpu |
// accuracy) and one row per kernel variant (precision | feature | gpu |
// accuracy), and nothing else; likewise the rows of the internal operations.
#include "contract.hpp"

namespace {

using namespace contract;

// The key bits of a kernel variant's feature, from its name.
flags feature_flags(const std::string& feature) {
    if (feature == "gen") return flags::gen;
    if (feature == "nolut") return flags::nolut;
    if (feature == "nofp64") return flags::nofp64;
    if (feature == "fp64only") return flags::fp64only;
    if (feature == "gen_fp32cast") return flags::gen | flags::fp32cast;
    if (feature == "nofp64_fp32cast") return flags::nofp64 | flags::fp32cast;
    if (feature == "fp64only_fp32cast") return flags::fp64only | flags::fp32cast;
    ADD_FAILURE() << "unknown feature " << feature;
    return flags::none;
}

void expect_row(const detail::dispatch_table& table, flags key, detail::impl_fn fn, std::size_t& rows) {
    ++rows;
    const auto it = table.find(key);
    ASSERT_NE(it, table.end()) << "no row " << std::hex << std::uint64_t(key);
    const auto* target = it->second.target<detail::impl_fn>();
    ASSERT_NE(target, nullptr) << std::hex << std::uint64_t(key);
    EXPECT_EQ(*target, fn) << "row " << std::hex << std::uint64_t(key);
}

#define CONTRACT_HOST_ROWS(f, t, Tin, Tout, CTin, CTout, lin, inc)                                            \
    expect_row(table, flags::t | flags::classic | flags::cpu | flags::ep, &detail::cpu::zanth::f##_##t##_ep_classic, \
               rows);                                                                                          \
    expect_row(table, flags::t | flags::classic | flags::cpu | flags::la, &detail::cpu::zanth::f##_##t##_la_classic, \
               rows);                                                                                          \
    expect_row(table, flags::t | flags::classic | flags::cpu | flags::ha, &detail::cpu::zanth::f##_##t##_ha_classic, \
               rows);
#define CONTRACT_KERNEL_ROW(f, t, acc, feature, bits)                                      \
    expect_row(table, flags::t | feature_flags(#feature) | flags::gpu | flags::acc,         \
               &detail::gpu::zanth::f##_##t##_##acc##_##feature, rows);
#define CONTRACT_ROWS_OF(f, F, kind)                                                        \
    {                                                                                       \
        SCOPED_TRACE(#f);                                                                   \
        const detail::dispatch_table& table = detail::f##_dispatch_table();                 \
        std::size_t rows = 0;                                                               \
        CRUX_VM_##F##_CLASSIC(CONTRACT_HOST_ROWS) CRUX_VM_##F##_KERNELS(CONTRACT_KERNEL_ROW) \
        EXPECT_EQ(table.size(), rows);                                                      \
    }

TEST(FunctionContract, EveryDispatchRowBinds) { CRUX_CONTRACT_FUNCTIONS(CONTRACT_ROWS_OF) }

// An internal operation: per element letter, the host key and the gen kernel
// key of each accuracy bound to the letter's one host entry and GPU entry.
#define CONTRACT_OPERATION_ROWS(f, t, T, CT)                                                             \
    for (flags acc : {flags::ep, flags::la, flags::ha}) {                                                 \
        expect_row(table, flags::t | flags::classic | flags::cpu | acc, &detail::cpu::zanth::f##_##t, rows); \
        expect_row(table, flags::t | flags::gen | flags::gpu | acc, &detail::gpu::zanth::f##_##t, rows);     \
    }
#define CONTRACT_OPERATION_ROWS_OF(f, F, kind)                                \
    {                                                                         \
        SCOPED_TRACE(#f);                                                     \
        const detail::dispatch_table& table = detail::f##_dispatch_table();   \
        std::size_t rows = 0;                                                 \
        CRUX_VM_##F##_OPS(CONTRACT_OPERATION_ROWS)                            \
        EXPECT_EQ(table.size(), rows);                                        \
    }

TEST(OperationContract, EveryDispatchRowBinds) { CRUX_CONTRACT_OPERATIONS(CONTRACT_OPERATION_ROWS_OF) }

} // namespace
