// The twelve host rows of a classic-backed function (s, d, c, z at ep, la and
// ha accuracy) and the check that each key of a dispatch table runs its entry.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "dispatch/dispatch.hpp"

// {key, &cpu::zanth::<f>_<t>_<acc>_classic} for the twelve host rows of f.
#define CRUX_TEST_HOST_ROWS(f)                                                                        \
    {                                                                                                 \
        {0x400008011, &::veld::crux::vm::detail::cpu::zanth::f##_s_ep_classic},                       \
        {0x400008012, &::veld::crux::vm::detail::cpu::zanth::f##_s_la_classic},                       \
        {0x400008014, &::veld::crux::vm::detail::cpu::zanth::f##_s_ha_classic},                       \
        {0x800008011, &::veld::crux::vm::detail::cpu::zanth::f##_d_ep_classic},                       \
        {0x800008012, &::veld::crux::vm::detail::cpu::zanth::f##_d_la_classic},                       \
        {0x800008014, &::veld::crux::vm::detail::cpu::zanth::f##_d_ha_classic},                       \
        {0x1000008011, &::veld::crux::vm::detail::cpu::zanth::f##_c_ep_classic},                      \
        {0x1000008012, &::veld::crux::vm::detail::cpu::zanth::f##_c_la_classic},                      \
        {0x1000008014, &::veld::crux::vm::detail::cpu::zanth::f##_c_ha_classic},                      \
        {0x1800008011, &::veld::crux::vm::detail::cpu::zanth::f##_z_ep_classic},                      \
        {0x1800008012, &::veld::crux::vm::detail::cpu::zanth::f##_z_la_classic},                      \
        {0x1800008014, &::veld::crux::vm::detail::cpu::zanth::f##_z_ha_classic},                      \
    }

namespace vm_test {

using host_row = std::pair<std::uint64_t, ::veld::crux::vm::detail::impl_fn>;

// Every key of rows is in t and runs exactly the row's entry.
template <std::size_t N>
void expect_rows_bind(const ::veld::crux::vm::detail::dispatch_table& t, const host_row (&rows)[N]) {
    for (const auto& [key, fn] : rows) {
        const auto* target =
            t.at(::veld::crux::vm::detail::enums::dispatch_flags(key)).target<::veld::crux::vm::detail::impl_fn>();
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(*target, fn) << std::hex << key;
    }
}

} // namespace vm_test
