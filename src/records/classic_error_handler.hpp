// Classic error handlers: the host path's objects behind the classic
// library's error callback.  The silent one is never armed; the reporting
// one records each failing element's status in the queue's word and the
// caller's status array and replaces the result by the caller's fix-up.
#pragma once

#include <atomic>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>

#include <sycl/sycl.hpp>

#include <crux_core.h>

#include "core/classic_bracket.hpp"
#include "core/global_state.hpp"
#include "records/input.hpp"

namespace veld::crux::vm::detail {

namespace classic {

template <typename T, typename U>
class error_handler_typed : public classic_error_handler {
public:
    status_word* queue_status = nullptr;
    std::atomic<std::uint32_t> accumulated_status{0};
    vm::enums::status* status_array = nullptr;
    std::int64_t status_length = 0;
    std::uint32_t status_to_fix = 0;
    U fixup{};
    bool copy_sign = false;
};

// Silent: never asks for the callback.
template <typename T, typename U>
class error_handler_typed_var0 : public error_handler_typed<T, U> {
public:
    error_handler_typed_var0() = default;
    int action(_DefTrxErrorContext*) override { return 0; }
};

// Reporting: active when the caller's handler is enabled or the call asks
// for the global status report; only an enabled handler's status array and
// fix-up are used.
template <typename T, typename U>
class error_handler_typed_var1 : public error_handler_typed<T, U> {
public:
    error_handler_typed_var1(sycl::queue* q, const error_handler_x<U>* h, bool global_status_report) {
        this->active = global_status_report || h->enabled;
        this->queue_status = detail::get_status_ptr(q);
        this->status_length = h->status_length;
        this->status_array = nullptr;
        if (h->enabled && h->status_length > 0) {
            if (h->status_in_usm) {
                this->status_array = h->status_array;
            } else {
                // Held for the handler's lifetime; copies of a buffer share storage.
                status_buffer_.emplace(h->status_buffer);
                access_.emplace(*status_buffer_, sycl::read_write);
                this->status_array = &(*access_)[sycl::id<1>(0)];
            }
        }
        // A disabled handler has no effect: the global report still reaches
        // the queue's word, but nothing is fixed up.
        if (h->enabled) {
            this->status_to_fix = h->status_to_fix;
            this->fixup = h->fixup;
            this->copy_sign = h->copy_sign;
        }
        this->accumulated_status.store(0);
    }

    ~error_handler_typed_var1() override {
        access_.reset();
        status_buffer_.reset();
    }

    int action(_DefTrxErrorContext* ctx) override {
        if (!this->active) return 0;
        const std::uint32_t k = static_cast<std::uint32_t>(ctx->error_code) & 31u;
        const std::uint32_t s = static_cast<std::uint8_t>((1u << k) >> 1);
        if (this->queue_status != nullptr) this->queue_status->fetch_or(s);
        if (this->status_array != nullptr) {
            if (this->status_length >= 2) {
                const std::int64_t index = this->position_base + std::int64_t(ctx->element_index) * this->position_step;
                // Positions outside the caller's array are not written.
                if (index >= 0 && index < this->status_length) this->status_array[index] = vm::enums::status(s);
            } else if (this->status_length == 1) {
                this->accumulated_status.fetch_or(s);
                this->status_array[0] = vm::enums::status(this->accumulated_status.load());
            }
        }
        if ((this->status_to_fix & s) == 0) return 0;
        if constexpr (std::is_same_v<U, std::complex<float>> || std::is_same_v<U, std::complex<double>>) {
            double re = static_cast<double>(this->fixup.real());
            double im = static_cast<double>(this->fixup.imag());
            if (this->copy_sign) {
                re = with_sign_of(re, ctx->first_arg);
                im = with_sign_of(im, ctx->first_arg_imag);
            }
            ctx->first_result = re;
            ctx->first_result_imag = im;
        } else {
            double v = static_cast<double>(this->fixup);
            if (this->copy_sign) v = with_sign_of(v, ctx->first_arg);
            ctx->first_result = v;
        }
        return 0;
    }

private:
    static double with_sign_of(double magnitude, double sign) {
        std::uint64_t m, s;
        std::memcpy(&m, &magnitude, 8);
        std::memcpy(&s, &sign, 8);
        m = (m & 0x7FFFFFFFFFFFFFFFULL) | (s & 0x8000000000000000ULL);
        double r;
        std::memcpy(&r, &m, 8);
        return r;
    }

    std::optional<sycl::buffer<vm::enums::status, 1>> status_buffer_;
    std::optional<sycl::host_accessor<vm::enums::status, 1, sycl::access_mode::read_write>> access_;
};

// Reporting handler of the two-output kinds: as the one-output one for the
// first result, and a fixed-up element's second result becomes
// fixup2 = sqrt(1 - fixup^2) (the cosine beside a fixed-up sine: the pair
// stays on the unit circle), never with a copied sign.  Float squares in
// float, the rest in double; |fixup| > 1 or a NaN fixup gives NaN.
template <typename T, typename U>
class error_handler_typed_var2 : public error_handler_typed_var1<T, U> {
public:
    error_handler_typed_var2(sycl::queue* q, const error_handler_x<U>* h, bool global_status_report)
        : error_handler_typed_var1<T, U>(q, h, global_status_report) {
        fixup1 = this->fixup;
        if constexpr (std::is_same_v<U, float>) {
            const float sq = fixup1 * fixup1;
            fixup2 = static_cast<float>(std::sqrt(1.0 - static_cast<double>(sq)));
        } else {
            fixup2 = static_cast<U>(std::sqrt(1.0 - static_cast<double>(fixup1) * static_cast<double>(fixup1)));
        }
    }

    int action(_DefTrxErrorContext* ctx) override {
        if (!this->active) return 0;
        const std::uint32_t k = static_cast<std::uint32_t>(ctx->error_code) & 31u;
        const std::uint32_t s = static_cast<std::uint8_t>((1u << k) >> 1);
        error_handler_typed_var1<T, U>::action(ctx);
        if ((this->status_to_fix & s) != 0) ctx->second_result = static_cast<double>(fixup2);
        return 0;
    }

    U fixup1{};
    U fixup2{};
};

} // namespace classic
} // namespace veld::crux::vm::detail
