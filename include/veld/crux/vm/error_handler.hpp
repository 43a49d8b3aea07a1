// The caller's per-element error policy of the functions that can report a
// status: where statuses go, which results are replaced and by what.
#pragma once

#include <cstdint>

#include <sycl/sycl.hpp>

#include <veld/crux/vm/enums.hpp>

namespace veld::crux::vm::detail {

class error_handler_base {
public:
    virtual ~error_handler_base() = default;
};

// T is the element type of the call's output.
//
// status_length: 0 no destination (fix-ups still apply), 1 one element that
// receives the OR of the call's statuses, more than 1 an array laid out like
// the output: the status of the output element at position p goes to element
// p (it must cover every output position the call writes).
template <typename T>
class error_handler : public error_handler_base {
public:
    // Disabled: no statuses, no fix-ups.
    error_handler() = default;

    // Statuses into a USM array of `length` elements.
    error_handler(vm::enums::status* array, std::int64_t length,
                  vm::enums::status status_to_fix = vm::enums::status::success, T fixup = T{},
                  bool copy_sign = false)
        : enabled(true), status_in_usm(true), status_array(array), status_length(length),
          status_to_fix(static_cast<std::uint32_t>(status_to_fix)), fixup(fixup),
          copy_sign(copy_sign) {}

    // Statuses into a buffer; its element count is the length.
    error_handler(sycl::buffer<vm::enums::status, 1> buffer,
                  vm::enums::status status_to_fix = vm::enums::status::success, T fixup = T{},
                  bool copy_sign = false)
        : enabled(true), status_in_usm(false), status_buffer(buffer),
          status_length(static_cast<std::int64_t>(buffer.size())),
          status_to_fix(static_cast<std::uint32_t>(status_to_fix)), fixup(fixup),
          copy_sign(copy_sign) {}

    // Fix-ups only, no status destination.
    error_handler(vm::enums::status status_to_fix, T fixup, bool copy_sign = false)
        : enabled(true), status_to_fix(static_cast<std::uint32_t>(status_to_fix)),
          fixup(fixup), copy_sign(copy_sign) {}

    bool enabled = false;
    bool status_in_usm = false;
    sycl::buffer<vm::enums::status, 1> status_buffer{sycl::range<1>(1)};
    vm::enums::status* status_array = nullptr;
    std::int64_t status_length = 0;
    std::uint32_t status_to_fix = 0;
    T fixup{};
    bool copy_sign = false;
};

} // namespace veld::crux::vm::detail
