// The device status word of the global status report: one 32-bit word per
// strided launch, zeroed before the kernel, ORed into the queue's status word
// after it.
#pragma once

#include <sycl/sycl.hpp>

#include <veld/crux/vm/enums.hpp>

namespace veld::crux::vm::detail::gpu::zanth {

class device_status_word {
public:
    device_status_word() = default;
    device_status_word(const device_status_word&) = delete;
    device_status_word& operator=(const device_status_word&) = delete;
    ~device_status_word() { release(); }

    // Allocates the word on q's device and sets it to 0.  A failed
    // allocation throws invalid_argument "nullptr on device malloc".
    void create(sycl::queue* q);
    // Waits for the kernel, ORs the word into the queue's status word.
    void merge(const sycl::event& kernel);
    void release() noexcept;

    vm::enums::status* get() const { return word; }

private:
    sycl::queue* queue = nullptr;
    vm::enums::status* word = nullptr;
};

} // namespace veld::crux::vm::detail::gpu::zanth
