// The entry side of ln (its table rows, C entries, foreign records and the
// kernels of every variant are the function contract's): the engine's choice,
// the GPU entries with statuses, fix-up and the global status report, the
// host classic path of ln and exp on CPU queues (all four classic types,
// statuses reaching the error handler), and the OpenMP C entries.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <crux_omptarget_test.h>
#include <veld/crux/vm.hpp>

#include "core/arch.hpp"
#include "dispatch/dispatch.hpp"
#include "functions/exp/exp.hpp"
#include "functions/exp/scalar/exp_scalar.hpp"
#include "functions/ln/ln.hpp"
#include "functions/ln/scalar/ln_scalar.hpp"
#include "common/element_arguments.hpp"
#include "common/selection.hpp"
#include "common/omp_entries.hpp"
#include "common/vm_names.hpp"

extern "C" {
void crux_vm_vsln_omp_offload_lp64(std::int32_t n, const float* a, float* y, void* interop);
void CRUX_VM_VMDLNI_OMP_OFFLOAD_ILP64_(const std::int64_t* n, const double* a, const std::int64_t* inca, double* y,
                                      const std::int64_t* incy, const std::int64_t* mode, void* interop);
void crux_vm_vmzln_omp_offload_lp64(std::int32_t n, const std::complex<double>* a, std::complex<double>* y,
                                    std::int64_t mode, void* interop);
}

namespace {

using namespace vm_test::names;

constexpr float kInf = std::numeric_limits<float>::infinity();

// ---- the engine's choice ---------------------------------------------------------------

TEST(LnSelection, ByDeviceTypeAndAccuracy) {
    sycl::queue pyxis = vm_test::pyxis_queue(), carina = vm_test::carina_queue(), cpu = vm_test::cpu_queue();
    using namespace vm_test::precision;
    vm_test::expect_selections("ln", detail::ln_dispatch_table(), {
        // GPU with double support: nolut before gen; no nofp64 candidate.
        {&pyxis, d, mode::ep, d | 0x421},        {&pyxis, d, mode::la, d | 0x422},
        {&pyxis, d, mode::ha, d | 0x124},        {&pyxis, s, mode::la, s | 0x122},
        {&pyxis, h, mode::ep, h | 0x121},        {&pyxis, c, mode::ha, c | 0x124},
        {&pyxis, z, mode::ep, z | 0x121},        {&pyxis, z, mode::ha, z | 0x424},
        // carina: complex double ln takes the host path; other types still run kernels.
        {&carina, z, mode::ep, z | 0x8011},      {&carina, z, mode::ha, z | 0x8014},
        {&carina, d, mode::ep, d | 0x421},
        // CPU device: kernels only in cyclic slice mode, gen keys only.
        {&cpu, d, mode::ep, d | 0x8011},         {&cpu, h, mode::ep, 0},
        {&cpu, d, mode::ep | mode::slice_cyclic, d | 0x121},
        {&cpu, z, mode::la | mode::slice_cyclic, z | 0x122},
        {&cpu, z, mode::ha | mode::slice_cyclic, z | 0x8014},
        {&cpu, h, mode::ha | mode::slice_cyclic, h | 0x124},
        // No host fallback: nothing on the carina GPU for complex double.
        {&carina, z, mode::ep | mode::fallback_none, 0},
    });
}

// ---- GPU entries -----------------------------------------------------------------

struct LnGpu : ::testing::Test {
    sycl::queue q = vm_test::pyxis_queue();
    void SetUp() override { vm::clear_status(q); }
};

TEST_F(LnGpu, FloatStatusesAndFixupWithSign) {
    const std::vector<float> args{-1.0f, 0.0f, -0.0f, 2.0f};
    std::vector<float> y(4, 9.0f);
    std::vector<status> st(4, status(0x40));
    // Host memory, staged; zeros fixed up to 0 with the argument's sign.
    vm::ln(q, 4, args.data(), y.data(), {}, mode::not_defined,
           detail::error_handler<float>(st.data(), 4, status(0x2), 0.0f, true))
        .wait();
    EXPECT_TRUE(std::isnan(y[0]));
    EXPECT_TRUE(vm_test::same_bits(y[1], 0.0f));
    EXPECT_TRUE(vm_test::same_bits(y[2], -0.0f));
    EXPECT_EQ(y[3], std::log(2.0f));
    EXPECT_EQ(st, (std::vector<status>{status(0x1), status(0x2), status(0x2), status(0x40)}));
    EXPECT_EQ(vm::get_status(q), status::success);

    // la in place: -2 (domain) fixed up to 5 with the argument's sign.
    std::vector<float> v{-2.0f, 1.0f};
    vm::ln(q, 2, v.data(), v.data(), {}, mode::la, detail::error_handler<float>(status(0x1), 5.0f, true)).wait();
    EXPECT_EQ(v, (std::vector<float>{-5.0f, 0.0f}));
}

TEST_F(LnGpu, GlobalStatusReportAndFastPath) {
    const std::vector<float> args{-1.0f, 0.0f, 2.0f};
    std::vector<float> y(3);
    vm::ln(q, 3, args.data(), y.data()).wait();  // fast path: no status anywhere
    EXPECT_EQ(vm::get_status(q), status::success);
    EXPECT_EQ(y[1], -kInf);
    vm::ln(q, 3, args.data(), y.data(), {}, mode::global_status_report).wait();
    EXPECT_EQ(vm::get_status(q), status(0x3));
}

TEST_F(LnGpu, HalfNeverReports) {
    const std::vector<sycl::half> args{sycl::half(-1.0f), sycl::half(0.0f), sycl::half(4.0f)};
    std::vector<sycl::half> y(3);
    std::vector<status> st(3, status(0));
    vm::ln(q, 3, args.data(), y.data(), {}, mode::global_status_report,
           detail::error_handler<sycl::half>(st.data(), 3, status(0xF), sycl::half(7.0f)))
        .wait();
    EXPECT_TRUE(std::isnan(float(y[0])));
    EXPECT_EQ(float(y[1]), -kInf);
    EXPECT_NEAR(float(y[2]), std::log(4.0f), 1e-3f);
    EXPECT_EQ(st, std::vector<status>(3, status(0)));
    EXPECT_EQ(vm::get_status(q), status::success);
}

TEST_F(LnGpu, ComplexDoubleFixupPerComponentAndBuffers) {
    // ha reports a signaling NaN part as a domain error.
    const double snan = std::numeric_limits<double>::signaling_NaN();
    std::vector<std::complex<double>> in{{snan, -2.0}, {1.0, 0.0}}, out(2);
    std::vector<status> st(2, status(0));
    {
        sycl::buffer<std::complex<double>, 1> a(in.data(), sycl::range<1>(2)), y(out.data(), sycl::range<1>(2));
        sycl::buffer<status, 1> s(st.data(), sycl::range<1>(2));
        vm::ln(q, 2, a, y, mode::ha | mode::global_status_report,
               detail::error_handler<std::complex<double>>(s, status(0x1), {2.0, -3.0}, true));
    }
    EXPECT_EQ(out[0], std::complex<double>(2.0, -3.0));  // (+|2|, sign of -2 on |-3|)
    EXPECT_EQ(out[1], std::complex<double>(0.0, 0.0));
    EXPECT_EQ(st, (std::vector<status>{status(0x1), status(0)}));
    EXPECT_EQ(vm::get_status(q), status(0x1));
}

TEST_F(LnGpu, SlicesAndSpans) {
    // Output slice backwards from 2: work item k writes 2 - k.
    std::vector<double> in{1.0, std::exp(1.0), 4.0}, out(3, -1.0);
    vm::ln(q, sycl::span<const double>(in.data(), 3), veld::crux::slice{0, 3, 1}, sycl::span<double>(out.data(), 3),
           veld::crux::slice{2, 3, -1})
        .wait();
    EXPECT_EQ(out[2], 0.0);
    EXPECT_NEAR(out[1], 1.0, 1e-15);
    EXPECT_NEAR(out[0], std::log(4.0), 1e-15);
    // A span call computes as many elements as the shorter span holds.
    std::vector<double> out7(10, -1.0);
    vm::ln(q, sycl::span<const double>(in.data(), 3), sycl::span<double>(out7.data(), 2)).wait();
    EXPECT_EQ(out7[0], 0.0);
    EXPECT_EQ(out7[2], -1.0);
}

TEST(LnEntries, HalfFindsNothingOnTheCpuDevice) {
    sycl::queue cpu = vm_test::cpu_queue();
    vm::clear_status(cpu);
    std::vector<sycl::half> in(2, sycl::half(1.0f)), out(2, sycl::half(5.0f));
    vm::ln(cpu, 2, in.data(), out.data()).wait();
    EXPECT_EQ(float(out[0]), 5.0f);
    EXPECT_EQ(vm::get_status(cpu), status(0x100));
    EXPECT_THROW(vm::ln(cpu, 2, in.data(), out.data(), {}, mode::fallback_exception), veld::crux::unimplemented);
    // In cyclic slice mode the kernels run on the CPU device.
    vm::ln(cpu, sycl::span<const sycl::half>(in.data(), 2), veld::crux::slice{0, 1, 1},
           sycl::span<sycl::half>(out.data(), 2), veld::crux::slice{0, 2, 1}, {}, mode::slice_cyclic)
        .wait();
    EXPECT_EQ(float(out[0]), 0.0f);
    EXPECT_EQ(float(out[1]), 0.0f);
}

// ---- host classic path --------------------------------------------------------

// One host call of `f` on q with a per-element status array: the results are
// the functor's, bit for bit, and the statuses are the functor's non-zero
// statuses (the other slots keep their previous content).
template <typename T, typename Call>
void check_host(sycl::queue& q, Call call, int (*functor)(const T*, T*), const std::vector<T>& args, mode m,
                bool expect_status) {
    SCOPED_TRACE(::testing::Message() << "precision of " << sizeof(T) << " bytes, mode " << std::hex
                                      << static_cast<std::uint32_t>(m));
    std::vector<T> want(args.size());
    std::vector<status> want_st(args.size(), status(0x40));
    bool any = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const int st = functor(&args[i], &want[i]);
        if (st != 0) want_st[i] = status(st), any = true;
    }
    EXPECT_EQ(any, expect_status);
    std::vector<T> y(args.size());
    std::vector<status> st(args.size(), status(0x40));
    vm::clear_status(q);
    call(q, static_cast<std::int64_t>(args.size()), args.data(), y.data(), std::vector<sycl::event>{},
         m | mode::global_status_report, detail::error_handler<T>(st.data(), static_cast<std::int64_t>(args.size())))
        .wait();
    vm_test::expect_same_bits(y, want, args, "host path");
    EXPECT_EQ(st, want_st);
    std::uint32_t all = 0;
    for (status s : want_st)
        if (s != status(0x40)) all |= static_cast<std::uint32_t>(s);
    EXPECT_EQ(static_cast<std::uint32_t>(vm::get_status(q)), all);
}

#define LN_TEST_CALL(f, T)                                                                                     \
    [](sycl::queue& q, std::int64_t n, const T* a, T* y, const std::vector<sycl::event>& deps, mode m,         \
       const detail::error_handler<T>& eh) { return vm::f(q, n, a, y, deps, m, eh); }

TEST(HostPath, LnOfFourTypesReportsThroughTheHandler) {
    sycl::queue cpu = vm_test::cpu_queue();
    using cf = std::complex<float>;
    using cd = std::complex<double>;
    const double snan = std::numeric_limits<double>::signaling_NaN();
    check_host<float>(cpu, LN_TEST_CALL(ln, float), &scalar::ln_s_ep_gen,
                      {-1.0f, 0.0f, 2.0f, -kInf, 1e-40f, 3.0f, -0.0f, 0.5f}, mode::ep, true);
    check_host<float>(cpu, LN_TEST_CALL(ln, float), &scalar::ln_s_ha_gen, vm_test::args_of<float>::get(64, 7),
                      mode::ha, true);
    check_host<double>(cpu, LN_TEST_CALL(ln, double), &scalar::ln_d_la_gen, vm_test::args_of<double>::get(64, 8),
                       mode::la, true);
    check_host<cf>(cpu, LN_TEST_CALL(ln, cf), &scalar::ln_c_ha_gen, vm_test::args_of<cf>::get(64, 9), mode::ha,
                   false);
    std::vector<cd> z = vm_test::args_of<cd>::get(64, 10);
    z.push_back({snan, 1.0});
    check_host<cd>(cpu, LN_TEST_CALL(ln, cd), &scalar::ln_z_ha_nolut, z, mode::ha, true);
    check_host<cd>(cpu, LN_TEST_CALL(ln, cd), &scalar::ln_z_ep_gen, z, mode::ep, false);
}

TEST(HostPath, ExpOfFourTypesReportsThroughTheHandler) {
    sycl::queue cpu = vm_test::cpu_queue();
    using cf = std::complex<float>;
    using cd = std::complex<double>;
    check_host<float>(cpu, LN_TEST_CALL(exp, float), &scalar::exp_s_ha_gen, vm_test::args_of<float>::get(64, 11),
                      mode::ha, true);
    check_host<double>(cpu, LN_TEST_CALL(exp, double), &scalar::exp_d_ep_gen, vm_test::args_of<double>::get(64, 12),
                       mode::ep, true);
    check_host<cf>(cpu, LN_TEST_CALL(exp, cf), &scalar::exp_c_ha_gen, vm_test::args_of<cf>::get(64, 13), mode::ha,
                   true);
    check_host<cf>(cpu, LN_TEST_CALL(exp, cf), &scalar::exp_c_la_gen, vm_test::args_of<cf>::get(64, 13), mode::la,
                   false);
    check_host<cd>(cpu, LN_TEST_CALL(exp, cd), &scalar::exp_z_ha_nolut, vm_test::args_of<cd>::get(64, 14), mode::ha,
                   true);
}

TEST(HostPath, ComplexDoubleLnOnCarinaRunsOnTheHost) {
    sycl::queue carina = vm_test::carina_queue();
    using cd = std::complex<double>;
    check_host<cd>(carina, LN_TEST_CALL(ln, cd), &scalar::ln_z_la_gen, vm_test::args_of<cd>::get(32, 15), mode::la,
                   false);
}

TEST(HostPath, StridedAndBufferForms) {
    sycl::queue cpu = vm_test::cpu_queue();
    std::vector<double> in{1.0, -1.0, 4.0, 0.0}, out(4, 7.0);
    std::vector<status> st(4, status(0));
    {
        sycl::buffer<double, 1> a(in.data(), sycl::range<1>(4)), y(out.data(), sycl::range<1>(4));
        sycl::buffer<status, 1> s(st.data(), sycl::range<1>(4));
        vm::ln(cpu, a, veld::crux::slice{0, 2, 2}, y, veld::crux::slice{1, 2, 2}, mode::not_defined,
               detail::error_handler<double>(s));
    }
    EXPECT_EQ(out[0], 7.0);
    EXPECT_EQ(out[1], 0.0);            // ln(in[0])
    EXPECT_EQ(out[3], std::log(4.0));  // ln(in[2])
    EXPECT_EQ(out[2], 7.0);
    EXPECT_EQ(st, std::vector<status>(4, status(0)));
}

// ---- OpenMP C entries ------------------------------------------------------------

using vm_test::Interop;

TEST(LnOpenMp, EntriesRunOnTheQueueBehindTheInterop) {
    sycl::queue q = vm_test::pyxis_queue();
    Interop io(q);
    std::vector<float> a{1.0f, 2.0f, 0.5f}, y(3, -1.0f);
    crux_vm_vsln_omp_offload_lp64(3, a.data(), y.data(), io.p);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(y[i], std::log(a[i])) << i;

    // By-pointer spelling, input increment 2, mode la.
    std::vector<double> ad{1.0, 9.0, 4.0, 9.0, 8.0}, yd(3, -1.0);
    const std::int64_t n = 3, inca = 2, incy = 1, m = 1;
    CRUX_VM_VMDLNI_OMP_OFFLOAD_ILP64_(&n, ad.data(), &inca, yd.data(), &incy, &m, io.p);
    EXPECT_EQ(yd[0], 0.0);
    EXPECT_NEAR(yd[1], std::log(4.0), 1e-15);
    EXPECT_NEAR(yd[2], std::log(8.0), 1e-15);

    std::vector<std::complex<double>> za{{-1.0, 0.0}}, zy(1);
    crux_vm_vmzln_omp_offload_lp64(1, za.data(), zy.data(), 3, io.p);
    EXPECT_EQ(zy[0].real(), 0.0);
    EXPECT_NEAR(zy[0].imag(), M_PI, 1e-15);

    // A null interop object computes nothing.
    float one = 1.0f, out = 7.0f;
    crux_vm_vsln_omp_offload_lp64(1, &one, &out, nullptr);
    EXPECT_EQ(out, 7.0f);
}

} // namespace
