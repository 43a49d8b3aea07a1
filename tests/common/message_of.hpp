// The message of the exception a callable throws, for tests of error texts.
#pragma once

#include <exception>
#include <string>

namespace vm_test {

// what() of the std::exception f() throws, or "<no exception>".
template <typename F>
std::string message_of(F f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no exception>";
}

} // namespace vm_test
