// The compiled parts of the GPU launch layer: the device status word of the
// global status report, and the staging wrappers of every element type, one
// instance each (the complex ones serve every complex kind).
#include "gpu/status_word.hpp"

#include <complex>

#include <cstdint>

#include <veld/crux/exception.hpp>

#include "core/global_state.hpp"
#include "gpu/usm_wrapper_to_gpu.hpp"

namespace veld::crux::vm::detail {

template class UsmWrapperToGpu<sycl::half>;
template class UsmWrapperToGpu<float>;
template class UsmWrapperToGpu<double>;
template class UsmWrapperToGpu<std::complex<float>>;
template class UsmWrapperToGpu<std::complex<double>>;
template class UsmWrapperToGpu<vm::enums::status>;

} // namespace veld::crux::vm::detail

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
