// Queues on the emulated devices of the GPU tests (see CMakeLists.txt for the
// device list) and small helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include "common/emulated_devices.hpp"

namespace gpu_test {

using vm_test::cpu_queue;
using vm_test::gpu_queue;
using vm_test::hydra_queue;
using vm_test::no_fp64_queue;
using vm_test::other_vendor_queue;
using vm_test::pyxis_queue;

template <typename T>
std::uint64_t bits_of(const T& x) {
    return vm_test::low_bits(x);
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
