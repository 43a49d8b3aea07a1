// Scoped host staging of one USM array for a host call: device USM on a
// non-CPU device is copied to a host allocation; an output goes back to the
// caller's array when the wrapper is released.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>

#include <sycl/sycl.hpp>

#include <veld/crux/exception.hpp>

namespace veld::crux::vm::detail {

template <typename T>
class UsmWrapperToCpu {
public:
    UsmWrapperToCpu() = default;
    UsmWrapperToCpu(const UsmWrapperToCpu&) = delete;
    UsmWrapperToCpu& operator=(const UsmWrapperToCpu&) = delete;
    ~UsmWrapperToCpu() { write_back(); }

    const T* assign(sycl::queue* q, std::size_t n, const T* p) {
        return assign_impl(q, n, const_cast<T*>(p), false);
    }
    T* assign(sycl::queue* q, std::size_t n, T* p) { return assign_impl(q, n, p, true); }

    T* assign_impl(sycl::queue* q, std::size_t n, const T* p, bool output) {
        if (p == nullptr) return nullptr;
        T* user = const_cast<T*>(p);
        if (n != 0) {
            if (q->get_device().is_cpu()) return user;
            if (sycl::get_pointer_type(p, q->get_context()) != sycl::usm::alloc::device) return user;
        }
        queue = q;
        count = n;
        user_ptr = output ? user : nullptr;
        is_output = output;
        staged_ptr = static_cast<T*>(sycl::aligned_alloc_host(4096, n * sizeof(T), q->get_context()));
        if (staged_ptr == nullptr) {
            staged_ptr = static_cast<T*>(sycl::aligned_alloc_host(alignof(T), n * sizeof(T), q->get_context()));
        }
        if (staged_ptr == nullptr) {
            throw veld::crux::invalid_argument("VM", "core::usm_wrapper", "nullptr on cpu malloc");
        }
        // Outputs are filled too, so elements the computation skips come back unchanged.
        q->memcpy(staged_ptr, p, n * sizeof(T)).wait_and_throw();
        filled = true;
        return staged_ptr;
    }

    // Copies a filled output back and frees the copy, reporting a failed
    // write-back (the caller's array would be stale): the copy's error is
    // thrown after the copy is freed.
    void finish() {
        if (const std::exception_ptr failure = copy_back_and_free()) std::rethrow_exception(failure);
    }

    // The same on the paths that are already failing (and in the
    // destructor): never throws.  A copy whose copy-in failed holds no
    // caller data and is never written back.
    void write_back() noexcept { (void)copy_back_and_free(); }

    bool is_output = false;
    std::uint64_t count = 0;
    T* user_ptr = nullptr;
    T* staged_ptr = nullptr;
    sycl::queue* queue = nullptr;

private:
    std::exception_ptr copy_back_and_free() noexcept {
        std::exception_ptr failure;
        try {
            if (is_output && filled && user_ptr != nullptr && staged_ptr != nullptr) {
                queue->memcpy(user_ptr, staged_ptr, count * sizeof(T)).wait_and_throw();
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (staged_ptr != nullptr) {
            try {
                sycl::free(staged_ptr, *queue);
            } catch (...) {
            }
            staged_ptr = nullptr;
        }
        is_output = false;
        filled = false;
        return failure;
    }

    bool filled = false;
};

} // namespace veld::crux::vm::detail
