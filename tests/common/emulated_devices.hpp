// Queues and devices of the emulated GPUs the vm tests run on (the device
// lists are set per test binary in the CMakeLists.txt files), and the low
// bits of a value for failure messages.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>

#include <sycl/sycl.hpp>

namespace vm_test {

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
// float and 2 for double, hydra 2 for float; any other vendor 1.  carina is
// an integrated GPU with double support; 0xE212 has no double support.
inline sycl::queue pyxis_queue() { return gpu_queue(0x8086, 0xE211); }
inline sycl::queue hydra_queue() { return gpu_queue(0x8086, 0x0BD0); }
inline sycl::queue other_vendor_queue() { return gpu_queue(0x10DE, 0x1234); }
inline sycl::queue carina_queue() { return gpu_queue(0x8086, 0x7D55); }
inline sycl::queue no_fp64_queue() { return gpu_queue(0x8086, 0xE212); }
inline sycl::queue cpu_queue() { return sycl::queue(sycl::device::get_devices(sycl::info::device_type::cpu).at(0)); }

// The emulated device (of any type and vendor) with the given device id.
inline sycl::device emulated_device(std::uint32_t device_id) {
    for (const sycl::device& d : sycl::device::get_devices()) {
        if (d.has(sycl::aspect::ext_zanth_device_id) &&
            d.get_info<sycl::ext::zanth::info::device::device_id>() == device_id) {
            return d;
        }
    }
    throw std::runtime_error("emulated device missing");
}

// The first (up to) eight bytes of x, for failure messages.
template <typename T>
std::uint64_t low_bits(const T& x) {
    std::uint64_t u = 0;
    std::memcpy(&u, &x, sizeof(T) < 8 ? sizeof(T) : 8);
    return u;
}

} // namespace vm_test
