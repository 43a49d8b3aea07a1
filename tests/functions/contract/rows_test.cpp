// Every dispatch row of every function binds its key to its entry: the
// twelve host rows of the classic letters (precision | classic | cpu |
// accuracy) and one row per kernel variant (precision | feature | gpu |
// accuracy), and nothing else; likewise the rows of the internal operations.
// Every key has the numeric value of the dispatch word (e.g. 0x400008011 for
// float ep on the host path, 0x800000421 for double ep nolut), and the table
// is one object.
#include <algorithm>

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

// The numeric key of a row, written out: precision letter, path
// (0x8010 classic on the host, 0x20 a kernel), feature, accuracy.
std::uint64_t numeric_key(const std::string& t, std::uint64_t path, const std::string& feature, const std::string& acc) {
    const std::uint64_t precision = t == "h" ? 0x100000000 : t == "s" ? 0x400000000 : t == "d" ? 0x800000000
                                    : t == "c" ? 0x1000000000 : 0x1800000000;
    // Feature: its parts joined by '_' (gen_fp32cast, fp64only_fp32cast, ...).
    std::uint64_t bits = 0;
    for (std::size_t at = 0; at < feature.size();) {
        const std::size_t end = std::min(feature.find('_', at), feature.size());
        const std::string part = feature.substr(at, end - at);
        bits |= part == "gen" ? 0x100 : part == "nofp64" ? 0x200 : part == "nolut" ? 0x400
              : part == "fp64only" ? 0x800 : part == "fp32cast" ? 0x1000 : 0xDEAD0000;
        at = end + 1;
    }
    return precision | path | bits | (acc == "ep" ? 1 : acc == "la" ? 2 : 4);
}

// `numeric`: the key's value written out, where the caller has it.
void expect_row(const detail::dispatch_table& table, flags key, detail::impl_fn fn, std::size_t& rows,
                std::uint64_t numeric = ~0ull) {
    ++rows;
    if (numeric != ~0ull) EXPECT_EQ(std::uint64_t(key), numeric) << std::hex << "key " << std::uint64_t(key);
    const auto it = table.find(key);
    ASSERT_NE(it, table.end()) << "no row " << std::hex << std::uint64_t(key);
    const auto* target = it->second.target<detail::impl_fn>();
    ASSERT_NE(target, nullptr) << std::hex << std::uint64_t(key);
    EXPECT_EQ(*target, fn) << "row " << std::hex << std::uint64_t(key);
}

#define CONTRACT_HOST_ROW(f, t, acc)                                                             \
    expect_row(table, flags::t | flags::classic | flags::cpu | flags::acc,                      \
               &detail::cpu::zanth::f##_##t##_##acc##_classic, rows, numeric_key(#t, 0x8010, "", #acc));
#define CONTRACT_HOST_ROWS(f, t, Tin, Tout, CTin, CTout, lin, inc) \
    CONTRACT_HOST_ROW(f, t, ep) CONTRACT_HOST_ROW(f, t, la) CONTRACT_HOST_ROW(f, t, ha)
#define CONTRACT_KERNEL_ROW(f, t, acc, feature, bits)                                      \
    expect_row(table, flags::t | feature_flags(#feature) | flags::gpu | flags::acc,         \
               &detail::gpu::zanth::f##_##t##_##acc##_##feature, rows, numeric_key(#t, 0x20, #feature, #acc));
#define CONTRACT_ROWS_OF(f, F, kind)                                                        \
    {                                                                                       \
        SCOPED_TRACE(#f);                                                                   \
        const detail::dispatch_table& table = detail::f##_dispatch_table();                 \
        std::size_t rows = 0;                                                               \
        CRUX_VM_##F##_CLASSIC(CONTRACT_HOST_ROWS) CRUX_VM_##F##_KERNELS(CONTRACT_KERNEL_ROW) \
        EXPECT_EQ(table.size(), rows);                                                      \
        EXPECT_EQ(&detail::f##_dispatch_table(), &table);                                   \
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
