// The verbose level is read once, from NOVAX_VM_VERBOSE (set to "3x" here).
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/global_state.hpp"

namespace {

TEST(Verbose, FirstDigitReadOnce) {
    EXPECT_EQ(veld::crux::vm::detail::get_verbose(), 3);
    setenv("NOVAX_VM_VERBOSE", "7", 1);
    EXPECT_EQ(veld::crux::vm::detail::get_verbose(), 3);
    EXPECT_EQ(veld::crux::vm::detail::getenv_str("NOVAX_VM_VERBOSE"), "7");
    EXPECT_EQ(veld::crux::vm::detail::getenv_str("NOVAX_VM_SURELY_UNSET_VARIABLE"), "");
}

} // namespace
