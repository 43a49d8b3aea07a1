// exp through its OpenMP offload C entries, on an emulated GPU queue behind
// an interop object: the kernels run and the results come back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include <crux_core.h>
#include <crux_omptarget_test.h>
#include <sycl/sycl.hpp>

#include "common/gpu_test_util.hpp"
#include "common/omp_entries.hpp"

extern "C" {
void crux_vm_vmsexp_omp_offload_lp64(std::int32_t n, const float* a, float* y, std::int64_t mode, void* interop);
void CRUX_VM_VDEXPI_OMP_OFFLOAD_ILP64_(const std::int64_t* n, const double* a, const std::int64_t* inca, double* y,
                                       const std::int64_t* incy, void* interop);
}

namespace {

using vm_test::Interop;

TEST(ExpOpenMp, LinearAndStridedEntriesRunOnTheGpu) {
    sycl::queue q = gpu_test::pyxis_queue();
    Interop io(q);
    std::vector<float> a{0.0f, 1.0f, -1.0f, 2.0f}, y(4, -1.0f);
    crux_vm_vmsexp_omp_offload_lp64(4, a.data(), y.data(), 2, io.p);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(y[i], std::exp(a[i]), 1e-6f * std::exp(a[i])) << i;

    // Input increment 2: element k read at 2k.
    std::vector<double> ad{0.0, 9.0, 1.0, 9.0, 2.0}, yd(3, -1.0);
    const std::int64_t n = 3, inca = 2, incy = 1;
    CRUX_VM_VDEXPI_OMP_OFFLOAD_ILP64_(&n, ad.data(), &inca, yd.data(), &incy, io.p);
    EXPECT_EQ(yd[0], 1.0);
    EXPECT_NEAR(yd[1], std::exp(1.0), 1e-15);
    EXPECT_NEAR(yd[2], std::exp(2.0), 1e-14);
}

} // namespace
