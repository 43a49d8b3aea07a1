// Queues on the emulated devices of the GPU tests (see CMakeLists.txt for the
// device list) and small helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include <sycl/sycl.hpp>

namespace gpu_test {

// The queue of the emulated GPU with PCI ids vendor:device.
inline sycl::queue gpu_queue(std::uint32_t vendor, std::uint32_t device) {
    for (const sycl::device& d : sycl::device::get_devices(sycl::info::device_type::gpu)) {
        if (d.get_info<sycl::info::device::vendor_id>() != vendor) continue;
        if (!d.has(sycl::aspect::ext_zanth_device_id)) continue;
        if (d.get_info<sycl::ext::zanth::info::device::device_id>() == device) return sycl::queue(d);
    }
    ADD_FAILURE() << "no emulated GPU " << std::hex << vendor << ":" << device;
    return sycl::queue();
}

// Tuning levels on the maker's discrete GPUs: pyxis gives 4 for half and
// float and 2 for double, hydra 2 for float; any other vendor 1.
inline sycl::queue pyxis_queue() { return gpu_queue(0x8086, 0xE211); }
inline sycl::queue hydra_queue() { return gpu_queue(0x8086, 0x0BD0); }
inline sycl::queue other_vendor_queue() { return gpu_queue(0x10DE, 0x1234); }
inline sycl::queue no_fp64_queue() { return gpu_queue(0x8086, 0xE212); }
inline sycl::queue cpu_queue() { return sycl::queue(sycl::device::get_devices(sycl::info::device_type::cpu).at(0)); }

template <typename T>
std::uint64_t bits_of(const T& x) {
    std::uint64_t u = 0;
    std::memcpy(&u, &x, sizeof(T) < 8 ? sizeof(T) : 8);
    return u;
}

// A device USM copy of v, freed with the object.
template <typename T>
struct device_array {
    sycl::queue q;
    T* p = nullptr;
    std::size_t n = 0;
    device_array(sycl::queue q_, const std::vector<T>& v) : q(q_), n(v.size()) {
        p = sycl::malloc_device<T>(n ? n : 1, q);
        if (n) q.memcpy(p, v.data(), n * sizeof(T)).wait();
    }
    device_array(sycl::queue q_, std::size_t count, const T& fill) : device_array(q_, std::vector<T>(count, fill)) {}
    ~device_array() { sycl::free(p, q); }
    std::vector<T> read() {
        std::vector<T> v(n);
        if (n) q.memcpy(v.data(), p, n * sizeof(T)).wait();
        return v;
    }
};

} // namespace gpu_test
