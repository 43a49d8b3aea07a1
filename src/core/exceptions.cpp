// The library's exceptions: one message, composed at construction.
#include <veld/crux/exception.hpp>

namespace veld::crux {

namespace {
std::string compose(const std::string& domain, const std::string& function, const std::string& text) {
    std::string m = "veld::crux";
    if (!domain.empty()) m += "::" + domain;
    if (!function.empty()) m += "::" + function;
    if (!text.empty()) m += ": " + text;
    return m;
}

std::string with_message(const char* head, const std::string& message) {
    std::string t = head;
    if (!message.empty()) t += ": " + message;
    return t;
}
} // namespace

exception::exception(const std::string& domain, const std::string& function, const std::string& text)
    : message(compose(domain, function, text)) {}

exception::~exception() = default;

const char* exception::what() const noexcept { return message.c_str(); }

invalid_argument::invalid_argument(const std::string& domain, const std::string& function,
                                   const std::string& message)
    : exception(domain, function, with_message("invalid argument", message)) {}

unimplemented::unimplemented(const std::string& domain, const std::string& function,
                             const std::string& message)
    : exception(domain, function, with_message("unimplemented functionality", message)) {}

} // namespace veld::crux
