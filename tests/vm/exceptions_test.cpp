// Messages of the library's exceptions, byte for byte.
#include <gtest/gtest.h>

#include <veld/crux/exception.hpp>

namespace {

TEST(Exceptions, ComposedMessages) {
    struct row {
        std::string domain, function, text, expected;
    };
    const row rows[] = {
        {"", "", "", "veld::crux"},
        {"", "exp", "", "veld::crux::exp"},
        {"vm", "", "", "veld::crux::vm"},
        {"vm", "exp", "boom", "veld::crux::vm::exp: boom"},
    };
    for (const row& r : rows) EXPECT_STREQ(veld::crux::exception(r.domain, r.function, r.text).what(), r.expected.c_str());
}

TEST(Exceptions, DerivedMessages) {
    EXPECT_STREQ(veld::crux::invalid_argument("vm", "exp", "negative length").what(),
                 "veld::crux::vm::exp: invalid argument: negative length");
    EXPECT_STREQ(veld::crux::invalid_argument("VM", "exp", "slice(s) is/are empty").what(),
                 "veld::crux::VM::exp: invalid argument: slice(s) is/are empty");
    EXPECT_STREQ(veld::crux::invalid_argument("VM", "core::usm_wrapper", "nullptr on cpu malloc").what(),
                 "veld::crux::VM::core::usm_wrapper: invalid argument: nullptr on cpu malloc");
    EXPECT_STREQ(veld::crux::invalid_argument("vm", "exp", "").what(), "veld::crux::vm::exp: invalid argument");
    EXPECT_STREQ(veld::crux::unimplemented("", "", "x").what(), "veld::crux: unimplemented functionality: x");
}

TEST(Exceptions, CaughtAsRootAndAsStd) {
    try {
        throw veld::crux::invalid_argument("vm", "abs", "negative length");
    } catch (const veld::crux::exception& e) {
        EXPECT_STREQ(e.what(), "veld::crux::vm::abs: invalid argument: negative length");
    }
    try {
        throw veld::crux::unimplemented("vector_math", "abs", "m");
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "veld::crux::vector_math::abs: unimplemented functionality: m");
    }
    const veld::crux::invalid_argument original("vm", "abs", "x");
    const veld::crux::invalid_argument copy = original;
    EXPECT_STREQ(copy.what(), original.what());
}

} // namespace
