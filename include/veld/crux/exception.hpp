// Exceptions thrown across the public interface of the vector-math library.
#pragma once

#include <exception>
#include <string>

namespace veld::crux {

// Root of the library's exceptions.  The message is composed once, at
// construction: "veld::crux", then "::<domain>", "::<function>" and
// ": <text>", each part only when it is not empty.
class exception : public std::exception {
public:
    exception(const std::string& domain, const std::string& function, const std::string& text);
    ~exception() override;
    const char* what() const noexcept override;

protected:
    std::string message;
};

// An argument failed a check: "... : invalid argument[: <message>]".
class invalid_argument : public exception {
public:
    invalid_argument(const std::string& domain, const std::string& function, const std::string& message);
};

// No implementation fits the call: "... : unimplemented functionality[: <message>]".
class unimplemented : public exception {
public:
    unimplemented(const std::string& domain, const std::string& function, const std::string& message);
};

} // namespace veld::crux
