// Host staging of USM arrays for the host path.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cpu/usm_wrapper_to_cpu.hpp"

namespace {

using veld::crux::vm::detail::UsmWrapperToCpu;

class Staging : public ::testing::Test {
protected:
    sycl::queue gpu{sycl::gpu_selector_v};
    sycl::queue cpu{sycl::cpu_selector_v};
};

TEST_F(Staging, PointersUsedInPlace) {
    std::vector<double> host(4, 1.0);
    double* shared = sycl::malloc_shared<double>(4, gpu);
    double* on_cpu = sycl::malloc_device<double>(4, cpu);
    {
        UsmWrapperToCpu<double> w1, w2, w3, w4;
        EXPECT_EQ(w1.assign(&gpu, 4, static_cast<const double*>(nullptr)), nullptr);
        EXPECT_EQ(w2.assign(&gpu, 4, host.data()), host.data());
        EXPECT_EQ(w3.assign(&gpu, 4, shared), shared);
        EXPECT_EQ(w4.assign(&cpu, 4, on_cpu), on_cpu);
        EXPECT_EQ(w2.staged_ptr, nullptr);
        EXPECT_EQ(w4.staged_ptr, nullptr);
    }
    sycl::free(shared, gpu);
    sycl::free(on_cpu, cpu);
}

TEST_F(Staging, DeviceInputCopiedAlignedNotWrittenBack) {
    std::vector<double> values(1000);
    for (int i = 0; i < 1000; ++i) values[i] = i * 0.5;
    double* dev = sycl::malloc_device<double>(1000, gpu);
    gpu.memcpy(dev, values.data(), 8000).wait();
    {
        UsmWrapperToCpu<double> w;
        const double* p = w.assign(&gpu, 1000, static_cast<const double*>(dev));
        ASSERT_NE(p, dev);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 4096, 0u);
        EXPECT_EQ(sycl::get_pointer_type(p, gpu.get_context()), sycl::usm::alloc::host);
        EXPECT_EQ(p[999], 499.5);
        const_cast<double*>(p)[0] = -1.0; // an input is never copied back
    }
    double first = 0.0;
    gpu.memcpy(&first, dev, 8).wait();
    EXPECT_EQ(first, 0.0);
    sycl::free(dev, gpu);
}

TEST_F(Staging, DeviceOutputWrittenBackWhole) {
    float init[4] = {1, 2, 3, 4};
    float* dev = sycl::malloc_device<float>(4, gpu);
    gpu.memcpy(dev, init, sizeof init).wait();
    {
        UsmWrapperToCpu<float> w;
        float* p = w.assign(&gpu, 4, dev);
        ASSERT_NE(p, dev);
        EXPECT_EQ(p[2], 3.0f); // starts as the caller's elements
        p[1] = 20.0f;
        w.write_back();
        EXPECT_EQ(w.staged_ptr, nullptr);
        w.write_back(); // a second release does nothing
    }
    float back[4];
    gpu.memcpy(back, dev, sizeof back).wait();
    EXPECT_EQ(back[0], 1.0f);
    EXPECT_EQ(back[1], 20.0f);
    EXPECT_EQ(back[3], 4.0f);
    sycl::free(dev, gpu);
}

} // namespace
