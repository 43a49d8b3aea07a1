// The device form of the caller's error handler and the per-element status
// handling of the kernels that record statuses.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <type_traits>

#include <sycl/sycl.hpp>

#include <veld/crux/vm/enums.hpp>

#include "records/input.hpp"

namespace veld::crux::vm::detail::gpu::zanth {

// Passed to the kernels by value.  status_length: 0 or less records nothing,
// 1 ORs every status into element 0, more stores each status at its output
// element's position (positions at or beyond the length are dropped).
// fixup2 serves the second output of the two-output kinds.
template <typename T>
struct scalar_error_handler {
    T fixup{};
    T fixup2{};
    std::uint32_t status_to_fix = 0;
    bool copy_sign = false;
    std::int64_t status_length = 0;
};

// sqrt(1 - fixup^2): the companion value of a fix-up for the second output
// (a cosine beside a sine).  Float squares in float, the rest in double.
template <typename T>
T companion_fixup(const T& fixup) {
    if constexpr (std::is_same_v<T, float>) {
        const float sq = fixup * fixup;
        return static_cast<float>(std::sqrt(1.0 - static_cast<double>(sq)));
    } else if constexpr (std::is_same_v<T, double>) {
        return std::sqrt(1.0 - fixup * fixup);
    } else {
        return T{}; // half and complex outputs: +0
    }
}

// The device form of a record's handler.  A disabled handler has no effect
// at all: no status destination and no fix-up.  `status_known_length` is the
// length of the destination the kernel will actually reach (0 when there is
// none), which bounds status_length.
template <typename T>
scalar_error_handler<T> make_scalar_error_handler(const error_handler<T>& eh, std::int64_t status_known_length) {
    scalar_error_handler<T> h;
    h.fixup = eh.fixup;
    h.fixup2 = companion_fixup(eh.fixup);
    if (!eh.enabled) return h;
    h.status_to_fix = eh.status_to_fix;
    h.copy_sign = eh.copy_sign;
    h.status_length = std::min<std::int64_t>(eh.status_length, status_known_length);
    return h;
}

// ---- fix-up value with the sign of the argument -----------------------------

template <typename T>
inline T with_sign_of(T magnitude, T sign_source) {
    if constexpr (std::is_same_v<T, sycl::half>) {
        const auto m = sycl::bit_cast<std::uint16_t>(magnitude);
        const auto s = sycl::bit_cast<std::uint16_t>(sign_source);
        return sycl::bit_cast<sycl::half>(static_cast<std::uint16_t>((m & 0x7FFFu) | (s & 0x8000u)));
    } else {
        return std::copysign(magnitude, sign_source);
    }
}

template <typename T>
inline T real_part(const T& x) { return x; }
template <typename T>
inline T real_part(const std::complex<T>& x) { return x.real(); }

// The value written over a result whose status matches the mask; `arg` is
// the argument as the functor received it (read before the call, so an
// in-place call still sees it).
template <typename Tin, typename Tout>
inline Tout fixup_value(const scalar_error_handler<Tout>& h, const Tin& arg) {
    if (!h.copy_sign) return h.fixup;
    if constexpr (std::is_same_v<Tin, Tout>) {
        if constexpr (std::is_same_v<Tout, std::complex<float>> || std::is_same_v<Tout, std::complex<double>>) {
            return Tout(with_sign_of(h.fixup.real(), arg.real()), with_sign_of(h.fixup.imag(), arg.imag()));
        } else {
            return with_sign_of(h.fixup, arg);
        }
    } else if constexpr (std::is_same_v<Tout, std::complex<float>> || std::is_same_v<Tout, std::complex<double>>) {
        // Real argument, complex result: the real part takes the argument's
        // sign, the imaginary part stays as given.
        using R = typename Tout::value_type;
        return Tout(with_sign_of(h.fixup.real(), static_cast<R>(arg)), h.fixup.imag());
    } else {
        // Complex argument, real result: the sign of the real part.
        return with_sign_of(h.fixup, static_cast<Tout>(real_part(arg)));
    }
}

// ---- per-element status handling ---------------------------------------------

inline void atomic_or_status(vm::enums::status* word, int st) {
    sycl::atomic_ref<std::uint32_t, sycl::memory_order::relaxed, sycl::memory_scope::device,
                     sycl::access::address_space::global_space>
        ref(*reinterpret_cast<std::uint32_t*>(word));
    ref.fetch_or(static_cast<std::uint32_t>(st));
}

// Everything a work item does after its functor returned a non-zero status:
// the call's status word, the status array, the fix-up of the result.
template <typename Tin, typename Tout>
inline void record_status(int st, std::int64_t out_index, Tout& out, const Tin& arg, vm::enums::status* status_word,
                          vm::enums::status* status_array, const scalar_error_handler<Tout>& h) {
    if (status_word != nullptr) atomic_or_status(status_word, st);
    if (h.status_length == 1) {
        atomic_or_status(status_array, st);
    } else if (h.status_length > 1 && out_index >= 0 && out_index < h.status_length) {
        status_array[out_index] = static_cast<vm::enums::status>(st);
    }
    if ((static_cast<std::uint32_t>(st) & h.status_to_fix) != 0) out = fixup_value(h, arg);
}

} // namespace veld::crux::vm::detail::gpu::zanth
