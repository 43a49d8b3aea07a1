// Scoped device staging of one USM array for one kernel launch.
//
// The kernels need addresses that are valid on the device; the USM forms of
// the public functions accept any pointer.  Device and shared USM of the
// queue's context pass through untouched.  Anything else (host USM, ordinary
// host memory) is copied into a fresh device allocation, which the kernel
// uses instead; at release the wrapper waits for the kernel, copies an
// output back and frees the copy.
//
// Order of use for one launch: construct the wrappers (inputs, outputs,
// status array), assign each once, submit, store the kernel's event with
// set_launch_event on every wrapper, finish the outputs (status array first),
// leave the scope.  assign reads the
// caller's array at once, so the caller must first let every command that
// still writes it complete (see needs_staging).
#pragma once

#include <algorithm>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include <sycl/sycl.hpp>

#include <veld/crux/exception.hpp>
#include <veld/crux/vm/enums.hpp>

namespace veld::crux::vm::detail {

template <typename T>
class UsmWrapperToGpu {
public:
    UsmWrapperToGpu() = default;
    UsmWrapperToGpu(const UsmWrapperToGpu&) = delete;
    UsmWrapperToGpu& operator=(const UsmWrapperToGpu&) = delete;
    ~UsmWrapperToGpu() { release(); }

    // True when assign would make a device copy of p.
    static bool needs_staging(sycl::queue* q, std::size_t count, const T* p) {
        if (p == nullptr || count == 0) return false;
        try {
            const sycl::usm::alloc kind = sycl::get_pointer_type(p, q->get_context());
            return kind != sycl::usm::alloc::device && kind != sycl::usm::alloc::shared;
        } catch (...) {
            return true; // an unknown pointer is staged
        }
    }

    // An input: copied in, never written back.
    const T* assign(sycl::queue* q, std::size_t count, const T* p) { return assign_impl(q, count, p, false); }
    // An output (and the status array): copied in and written back.
    T* assign(sycl::queue* q, std::size_t count, T* p) { return assign_impl(q, count, p, true); }

    T* assign_impl(sycl::queue* q, std::size_t n, const T* p, bool output) {
        T* user = const_cast<T*>(p);
        // An empty array is never read or written by the kernel: it passes
        // through instead of costing a zero-byte allocation.
        if (!needs_staging(q, n, p)) return user;
        const std::size_t bytes = n * sizeof(T);
        if (n > SIZE_MAX / sizeof(T)) throw_no_memory();
        queue = q;
        count = n;
        user_ptr = output ? user : nullptr;
        is_output = output;
        // Large arrays on page boundaries; a failed aligned request is
        // retried once at the element's natural alignment.
        const std::size_t align = std::max<std::size_t>(bytes > 4096 ? 4096 : 8, alignof(T));
        staged_ptr = static_cast<T*>(sycl::aligned_alloc_device(align, bytes, *q));
        if (staged_ptr == nullptr) staged_ptr = static_cast<T*>(sycl::aligned_alloc_device(alignof(T), bytes, *q));
        if (staged_ptr == nullptr) {
            queue = nullptr;
            user_ptr = nullptr;
            is_output = false;
            throw_no_memory();
        }
        // Outputs are copied in too: the copy back writes every element,
        // while the kernel may write only some of them.
        q->memcpy(staged_ptr, p, bytes).wait_and_throw();
        return staged_ptr;
    }

    // The event of the command group that uses the staged copy.  Only a
    // launched wrapper writes its output back: after a failure before the
    // launch the caller's memory is left as it was.
    void set_launch_event(const sycl::event& e) {
        launch_event = e;
        launched = true;
    }

    // The write-back copies only the elements start + k * stride, k < count,
    // instead of the whole array: two staged outputs over one caller array
    // then do not overwrite each other's results.
    void write_back_only(std::int64_t start, std::int64_t stride, std::int64_t n) {
        select_start = start;
        select_stride = stride;
        select_count = n;
        selected = true;
    }

    // Waits for the kernel, writes an output back and frees the copy.  A
    // write-back that fails would leave the caller's array stale without a
    // word, so it is reported: finish throws the copy's error (the copy is
    // freed first).  An error of the kernel itself stays with its event,
    // which the caller holds.
    void finish() {
        if (const std::exception_ptr failure = write_back_and_free()) std::rethrow_exception(failure);
    }

    // The same on the paths that are already failing (and in the
    // destructor): never throws.
    void release() noexcept { (void)write_back_and_free(); }

    bool is_output = false;
    std::uint64_t count = 0;
    T* staged_ptr = nullptr;
    T* user_ptr = nullptr;
    sycl::queue* queue = nullptr;
    sycl::event launch_event;
    bool launched = false;
    bool selected = false;
    std::int64_t select_start = 0, select_stride = 1, select_count = 0;

private:
    // The selected elements of the copy into the caller's array, which is
    // host-accessible (only memory that is not device or shared USM is
    // staged): one copy to the host, then the elements one by one.
    void write_back_selected() {
        std::vector<T> host(count);
        queue->memcpy(host.data(), staged_ptr, count * sizeof(T)).wait_and_throw();
        for (std::int64_t k = 0; k < select_count; ++k) {
            const std::int64_t j = select_start + k * select_stride;
            if (j >= 0 && static_cast<std::uint64_t>(j) < count) user_ptr[j] = host[static_cast<std::size_t>(j)];
        }
    }

    std::exception_ptr write_back_and_free() noexcept {
        std::exception_ptr failure;
        if (queue != nullptr && staged_ptr != nullptr) {
            try {
                launch_event.wait();
                if (is_output && user_ptr != nullptr && launched) {
                    if (selected) write_back_selected();
                    else queue->memcpy(user_ptr, staged_ptr, count * sizeof(T)).wait_and_throw();
                }
            } catch (...) {
                failure = std::current_exception();
            }
            is_output = false;
            try {
                sycl::free(staged_ptr, *queue);
            } catch (...) {
            }
            staged_ptr = nullptr;
        }
        launch_event = sycl::event();
        launched = false;
        selected = false;
        return failure;
    }

    [[noreturn]] static void throw_no_memory() {
        throw veld::crux::invalid_argument("VM", "core::usm_wrapper", "nullptr on device malloc");
    }
};

// One compiled instance per element type (gpu/launch_support.cpp).
extern template class UsmWrapperToGpu<sycl::half>;
extern template class UsmWrapperToGpu<float>;
extern template class UsmWrapperToGpu<double>;
extern template class UsmWrapperToGpu<std::complex<float>>;
extern template class UsmWrapperToGpu<std::complex<double>>;
extern template class UsmWrapperToGpu<vm::enums::status>;

} // namespace veld::crux::vm::detail
