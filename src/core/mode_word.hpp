// The mode word of a call or a queue, decoded in one place: its field masks,
// the default word, the field merge and one named reading per field.  Every
// layer that looks at a mode asks a mode_word instead of testing bits.
#pragma once

#include <cstdint>

#include <veld/crux/vm/enums.hpp>

namespace veld::crux::vm::detail {

// Field masks of the mode word.
namespace mode_fields {
constexpr std::uint32_t accuracy = 0xF;
constexpr std::uint32_t status_report = 0x300;
constexpr std::uint32_t slice = 0x7000;
constexpr std::uint32_t badarg = 0x30000;
constexpr std::uint32_t fallback = 0xF00000;
constexpr std::uint32_t reserved = 0x7000000;
} // namespace mode_fields

constexpr std::uint32_t kDefaultMode = static_cast<std::uint32_t>(vm::enums::mode::default_mode);

// Field merge: every field that `over` gives replaces base's; bits of `over`
// outside the six fields are dropped.
constexpr vm::enums::mode merge_mode(vm::enums::mode base, vm::enums::mode over) {
    constexpr std::uint32_t masks[] = {mode_fields::accuracy, mode_fields::status_report,
                                       mode_fields::slice,    mode_fields::badarg,
                                       mode_fields::fallback, mode_fields::reserved};
    std::uint32_t r = static_cast<std::uint32_t>(base);
    const std::uint32_t o = static_cast<std::uint32_t>(over);
    for (std::uint32_t m : masks) {
        if ((o & m) != 0) r = (r & ~m) | (o & m);
    }
    return vm::enums::mode(r);
}

// The accuracy levels in the order the dispatch engine walks them.
enum class accuracy_level : int { ep = 0, la = 1, ha = 2 };

// The slice field's rules; unset (or an unnamed value) behaves as minimum.
enum class slice_rule : std::uint32_t {
    unset = 0,
    normal = static_cast<std::uint32_t>(vm::enums::mode::slice_normal),
    minimum = static_cast<std::uint32_t>(vm::enums::mode::slice_minimum),
    cyclic = static_cast<std::uint32_t>(vm::enums::mode::slice_cyclic),
};

class mode_word {
public:
    constexpr explicit mode_word(vm::enums::mode m) : bits_(static_cast<std::uint32_t>(m)) {}

    constexpr std::uint32_t bits() const { return bits_; }
    constexpr bool is_not_defined() const { return bits_ == 0; }

    // The lowest accuracy a call accepts: ep and la when named, ha for ha and
    // for any other value of the field (unset included).
    constexpr accuracy_level accuracy() const {
        const std::uint32_t a = bits_ & mode_fields::accuracy;
        if (a == static_cast<std::uint32_t>(vm::enums::mode::ep)) return accuracy_level::ep;
        if (a == static_cast<std::uint32_t>(vm::enums::mode::la)) return accuracy_level::la;
        return accuracy_level::ha;
    }
    constexpr std::uint32_t accuracy_field() const { return bits_ & mode_fields::accuracy; }

    // Statuses also go to the queue's word and, on the GPU, a device word.
    constexpr bool global_status_report() const { return has(vm::enums::mode::global_status_report); }

    constexpr slice_rule slice() const { return slice_rule(bits_ & mode_fields::slice); }
    constexpr bool slice_normal() const { return slice() == slice_rule::normal; }
    constexpr bool slice_cyclic() const { return slice() == slice_rule::cyclic; }

    // Bad arguments throw, or (quiet) compute nothing and report a status.
    constexpr bool badarg_exception() const { return has(vm::enums::mode::badarg_exception); }
    constexpr bool badarg_quiet() const { return has(vm::enums::mode::badarg_quiet); }

    // When no kernel fits: the host classic path may run (fallback_host, or
    // fallback_any_accuracy, which also tries every accuracy on a GPU with
    // double support first), or the call throws (fallback_exception).
    constexpr bool fallback_any_accuracy() const { return has(vm::enums::mode::fallback_any_accuracy); }
    constexpr bool fallback_to_host() const {
        return has(vm::enums::mode::fallback_host) || fallback_any_accuracy();
    }
    constexpr bool fallback_exception() const { return has(vm::enums::mode::fallback_exception); }

private:
    constexpr bool has(vm::enums::mode bit) const { return (bits_ & static_cast<std::uint32_t>(bit)) != 0; }

    std::uint32_t bits_;
};

} // namespace veld::crux::vm::detail
