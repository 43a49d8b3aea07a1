// A staged output whose copy back to the caller fails after the computation
// ran is reported by an exception from the call, not left stale in silence:
// the GPU kernels' device staging of host memory (contiguous and sliced,
// output and status array) and the host path's staging of device USM.  The
// runtime's test hook fails every copy into the caller's array.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include <crux_host_sycl/config.hpp>
#include <veld/crux/vm.hpp>

#include "common/gpu_test_util.hpp"

namespace {

namespace vm = veld::crux::vm;
namespace detail = vm::detail;
using status = vm::enums::status;
using veld::crux::slice;

// Disarms the hook however the test ends.
struct copy_failure {
    copy_failure(const void* p, std::size_t bytes) { crux_host_sycl::fail_copies_into(p, bytes); }
    ~copy_failure() { crux_host_sycl::fail_copies_into(nullptr, 0); }
};

struct copy_back_case {
    const char* what;
    sycl::queue q;
    // Runs exp over the arguments into y (and the status array st).
    std::function<void(sycl::queue&, const float*, float*, status*)> call;
    bool device_output;  // the output lives in device USM (host path staging)
    bool fail_status;    // the hook fails the status array instead of the output
};

TEST(CopyBack, AFailedWriteBackThrowsAndAGoodOneWrites) {
    const std::vector<float> args{0.0f, 1.0f, 2.0f, 3.0f};
    const copy_back_case cases[] = {
        {"gpu, contiguous host memory", gpu_test::pyxis_queue(),
         [](sycl::queue& q, const float* a, float* y, status*) { vm::exp(q, 4, a, y).wait(); }, false, false},
        {"gpu, sliced host memory", gpu_test::pyxis_queue(),
         [](sycl::queue& q, const float* a, float* y, status*) {
             vm::exp(q, a, slice{0, 4, 1}, y, slice{0, 4, 1}).wait();
         },
         false, false},
        {"gpu, status array in host memory", gpu_test::pyxis_queue(),
         [](sycl::queue& q, const float* a, float* y, status* st) {
             vm::exp(q, a, slice{0, 4, 1}, y, slice{0, 4, 1}, {}, vm::enums::mode::not_defined,
                     detail::error_handler<float>(st, 4))
                 .wait();
         },
         false, true},
        {"host path, device USM of a GPU without doubles", gpu_test::no_fp64_queue(),
         [](sycl::queue& q, const float* a, float* y, status*) { vm::exp(q, 4, a, y).wait(); }, true, false},
    };
    for (const copy_back_case& c : cases) {
        SCOPED_TRACE(c.what);
        sycl::queue q = c.q;
        float* y = c.device_output ? sycl::malloc_device<float>(4, q) : new float[4];
        std::vector<status> st(4, status::success);
        const void* failing = c.fail_status ? static_cast<const void*>(st.data()) : static_cast<const void*>(y);
        {
            copy_failure hook(failing, 4 * (c.fail_status ? sizeof(status) : sizeof(float)));
            EXPECT_THROW(c.call(q, args.data(), y, st.data()), sycl::exception);
        }
        c.call(q, args.data(), y, st.data());
        std::vector<float> out(4);
        q.memcpy(out.data(), y, 4 * sizeof(float)).wait();
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i], std::exp(args[i]), 1e-5f * out[i]) << i;
        if (c.device_output)
            sycl::free(y, q);
        else
            delete[] y;
    }
}

} // namespace
