#include "gpu/status_word.hpp"

#include <cstdint>

#include <veld/crux/exception.hpp>

#include "core/global_state.hpp"

namespace veld::crux::vm::detail::gpu::zanth {

void device_status_word::create(sycl::queue* q) {
    word = sycl::malloc_device<vm::enums::status>(1, *q);
    if (word == nullptr) throw veld::crux::invalid_argument("VM", "core::usm_wrapper", "nullptr on device malloc");
    queue = q;
    const std::uint32_t zero = 0;
    q->memcpy(word, &zero, sizeof(zero)).wait_and_throw();
}

void device_status_word::merge(const sycl::event& kernel) {
    sycl::event(kernel).wait_and_throw();
    status_word* queue_word = get_status_ptr(queue);
    std::uint32_t value = 0;
    queue->memcpy(&value, word, sizeof(value)).wait_and_throw();
    if (value != 0 && queue_word != nullptr) queue_word->fetch_or(value);
}

void device_status_word::release() noexcept {
    if (word != nullptr) sycl::free(word, *queue);
    word = nullptr;
    queue = nullptr;
}

} // namespace veld::crux::vm::detail::gpu::zanth
