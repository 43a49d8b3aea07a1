// Bad arguments on the OpenMP road: a SYCL interop object without a queue,
// null data pointers, and the runtime loader called from many threads.  No
// entry crashes, computes anything it should not, or throws.
#include <gtest/gtest.h>

#include <crux_core.h>
#include <crux_omptarget_test.h>

#include <cstdint>
#include <thread>
#include <vector>

#include <veld/crux/vm.hpp>

#include "native/runtime_loaders.hpp"
#include "common/emulated_devices.hpp"
#include "common/omp_entries.hpp"

extern "C" {
void crux_vm_vsexp_omp_offload_lp64(std::int32_t n, const float* a, float* y, void* interop);
void crux_vm_vsexpi_omp_offload_ilp64(std::int64_t n, const float* a, std::int64_t inca, float* y,
                                      std::int64_t incy, void* interop);
void crux_vm_vsadd_omp_offload_lp64(std::int32_t n, const float* a, const float* b, float* y, void* interop);
}

namespace {

namespace vm = veld::crux::vm;
using status = vm::enums::status;
using vm_test::Interop;

constexpr float kUntouched = -7.0f;

TEST(OpenMpBadArguments, SyclInteropWithoutQueueComputesNothing) {
    sycl::queue q = vm_test::pyxis_queue();
    Interop io(q);
    crux_test_interop_set_ptr(io.p, CRUX_OMP_IPR_TARGETSYNC, nullptr);
    std::vector<float> a(8, 0.0f), y(8, kUntouched);
    trxSetErrStatus(4);
    crux_vm_vsexp_omp_offload_lp64(8, a.data(), y.data(), io.p);
    crux_vm_vsexpi_omp_offload_ilp64(4, a.data(), 2, y.data(), 2, io.p);
    EXPECT_EQ(y, std::vector<float>(8, kUntouched));
    EXPECT_EQ(trxGetErrStatus(), 4);

    // The same object with its queue back computes again.
    crux_test_interop_set_ptr(io.p, CRUX_OMP_IPR_TARGETSYNC, &q);
    crux_vm_vsexp_omp_offload_lp64(8, a.data(), y.data(), io.p);
    EXPECT_EQ(y, std::vector<float>(8, 1.0f));
}

TEST(OpenMpBadArguments, NullDataPointersAreQuietBadArguments) {
    std::vector<float> a(8, 0.0f), y(8, kUntouched);
    for (sycl::queue q : {vm_test::pyxis_queue(), vm_test::cpu_queue()}) {
        SCOPED_TRACE(q.get_device().get_info<sycl::info::device::name>());
        Interop io(q);
        const struct {
            const float* a;
            const float* b;
            float* y;
        } rows[] = {{nullptr, a.data(), y.data()}, {a.data(), nullptr, y.data()}, {a.data(), a.data(), nullptr}};
        for (const auto& r : rows) {
            vm::clear_status(q);
            if (r.a == nullptr || r.y == nullptr) {
                crux_vm_vsexp_omp_offload_lp64(8, r.a, r.y, io.p);
                EXPECT_EQ(vm::clear_status(q), status::not_computed);
                crux_vm_vsexpi_omp_offload_ilp64(4, r.a, 2, r.y, 2, io.p);
                EXPECT_EQ(vm::clear_status(q), status::not_computed);
            }
            crux_vm_vsadd_omp_offload_lp64(8, r.a, r.b, r.y, io.p);
            EXPECT_EQ(vm::clear_status(q), status::not_computed);
        }
        EXPECT_EQ(y, std::vector<float>(8, kUntouched));
        // No elements: null pointers are fine and nothing is reported.
        crux_vm_vsexp_omp_offload_lp64(0, nullptr, nullptr, io.p);
        crux_vm_vsexpi_omp_offload_ilp64(0, nullptr, 1, nullptr, 1, io.p);
        crux_vm_vsexpi_omp_offload_ilp64(-2, a.data(), 1, y.data(), 1, io.p);
        crux_vm_vsadd_omp_offload_lp64(0, nullptr, nullptr, nullptr, io.p);
        EXPECT_EQ(vm::clear_status(q), status(0));
    }
}

// Every thread gets the one outcome of the one load (and, under the thread
// sanitizer, reads it without a race).
TEST(OpenMpLoaderThreads, ConcurrentLoadsAgree) {
    constexpr int kThreads = 8;
    std::vector<int> results(kThreads, -2);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&results, t] {
            for (int i = 0; i < 200; ++i) results[t] = crux_omp_load_lib();
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(results, std::vector<int>(kThreads, 0));
}

} // namespace
