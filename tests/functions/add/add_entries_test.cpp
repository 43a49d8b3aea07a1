// add from its 128 OpenMP offload C entries on the queue behind an interop
// object of the stand-in offload runtime (the host path, over the classic
// addition of fake_classic_add.cpp), and the two-input wrapper's steps.
#include <crux_core.h>
#include <crux_omptarget_test.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cctype>
#include <complex>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <sycl/sycl.hpp>

#include "core/global_state.hpp"
#include "common/fake_classic_add.hpp"
#include "functions/add/add.hpp"
#include "openmp/c_entries.hpp"
#include "common/omp_entries.hpp"

extern "C" {
void crux_vm_vsadd_omp_offload_lp64(std::int32_t n, const float* a, const float* b, float* y, void* interop);
void CRUX_VM_VSADD_OMP_OFFLOAD_LP64(const std::int32_t* n, const float* a, const float* b, float* y, void* interop);
void crux_vm_vsaddi_omp_offload_lp64(std::int32_t n, const float* a, std::int32_t inca, const float* b,
                                     std::int32_t incb, float* y, std::int32_t incy, void* interop);
void crux_vm_vmdaddi_omp_offload_ilp64(std::int64_t n, const double* a, std::int64_t inca, const double* b,
                                       std::int64_t incb, double* y, std::int64_t incy, std::int64_t mode,
                                       void* interop);
void crux_vm_vmsadd_omp_offload_ilp64_(const std::int64_t* n, const float* a, const float* b, float* y,
                                       const std::int64_t* mode, void* interop);
}

namespace omp = veld::crux::vm::detail::openmp;
namespace detail = veld::crux::vm::detail;

namespace {

using vm_test::Entry;
using vm_test::Form;
using vm_test::Interop;

std::vector<Entry> entries_of(char letter) { return vm_test::entries_of("add", letter); }

class AddEntries : public testing::Test {
protected:
    ~AddEntries() override { trxClearErrStatus(); }
    sycl::queue q{sycl::cpu_selector_v};
    Interop interop{q};
};

// Every entry computes y[k*incy] = a[k*inca] + b[k*incb] for k < n:
// contiguous without increments; inca 2, incb 0, incy 1 with them.
template <class CT, class T>
void check_letter(sycl::queue& q, void* interop, char letter) {
    constexpr std::size_t len = 6;
    std::vector<T> a, b;
    for (std::size_t i = 0; i < len; ++i) {
        a.push_back(T(typename T::value_type(i) + 0.5f, -typename T::value_type(i)));
        b.push_back(T(10.0f * typename T::value_type(i + 1), 0.25f));
    }
    T* da = sycl::malloc_shared<T>(len, q);
    T* db = sycl::malloc_shared<T>(len, q);
    T* dy = sycl::malloc_shared<T>(len, q);
    std::copy(a.begin(), a.end(), da);
    std::copy(b.begin(), b.end(), db);
    const T sentinel(-7.0f, -7.0f);
    for (const Entry& e : entries_of(letter)) {
        SCOPED_TRACE(e.name);
        void* sym = dlsym(RTLD_DEFAULT, e.name.c_str());
        ASSERT_NE(sym, nullptr);
        std::fill(dy, dy + len, sentinel);
        const bool inc = e.form == Form::vi || e.form == Form::vmi;
        const std::int64_t n = inc ? 3 : std::int64_t(len);
        vm_test::call_entry<2>(sym, e, n, {da, db}, {2, 0}, dy, 1, 2, interop);
        for (std::size_t k = 0; k < len; ++k) {
            const T want = k < std::size_t(n) ? (inc ? T(a[2 * k] + b[0]) : T(a[k] + b[k])) : sentinel;
            EXPECT_EQ(dy[k], want) << k;
        }
    }
    sycl::free(da, q);
    sycl::free(db, q);
    sycl::free(dy, q);
}

// The real letters through their complex siblings' values: only the real part.
template <class R>
void check_real_letter(sycl::queue& q, void* interop, char letter) {
    constexpr std::size_t len = 6;
    R* da = sycl::malloc_shared<R>(len, q);
    R* db = sycl::malloc_shared<R>(len, q);
    R* dy = sycl::malloc_shared<R>(len, q);
    for (std::size_t i = 0; i < len; ++i) {
        da[i] = R(i) + R(0.5);
        db[i] = R(100) - R(10 * i);
    }
    for (const Entry& e : entries_of(letter)) {
        SCOPED_TRACE(e.name);
        void* sym = dlsym(RTLD_DEFAULT, e.name.c_str());
        ASSERT_NE(sym, nullptr);
        std::fill(dy, dy + len, R(-7));
        const bool inc = e.form == Form::vi || e.form == Form::vmi;
        const std::int64_t n = inc ? 3 : std::int64_t(len);
        vm_test::call_entry<2>(sym, e, n, {da, db}, {2, 0}, dy, 1, 3, interop);
        for (std::size_t k = 0; k < len; ++k) {
            const R want = k < std::size_t(n) ? (inc ? R(da[2 * k] + db[0]) : R(da[k] + db[k])) : R(-7);
            EXPECT_EQ(dy[k], want) << k;
        }
    }
    sycl::free(da, q);
    sycl::free(db, q);
    sycl::free(dy, q);
}

TEST_F(AddEntries, AllEntriesOfTheRealLetters) {
    check_real_letter<float>(q, interop.p, 's');
    check_real_letter<double>(q, interop.p, 'd');
}

TEST_F(AddEntries, AllEntriesOfTheComplexLetters) {
    check_letter<_CRUX_Complex8, std::complex<float>>(q, interop.p, 'c');
    check_letter<_CRUX_Complex16, std::complex<double>>(q, interop.p, 'z');
}

TEST_F(AddEntries, Lp64IntegersAreSigned) {
    float a[4] = {1, 2, 3, 4}, b[4] = {10, 20, 30, 40}, y[4] = {-7, -7, -7, -7};
    const std::int32_t minus_one = static_cast<std::int32_t>(0xFFFFFFFFu);
    crux_vm_vsadd_omp_offload_lp64(minus_one, a, b, y, interop.p);
    CRUX_VM_VSADD_OMP_OFFLOAD_LP64(&minus_one, a, b, y, interop.p);
    EXPECT_EQ(std::vector<float>(y, y + 4), std::vector<float>(4, -7.0f));
    // A -1 increment with n >= 2 selects nothing (quiet: no exception).
    crux_vm_vsaddi_omp_offload_lp64(3, a, minus_one, b, 1, y, 1, interop.p);
    EXPECT_EQ(std::vector<float>(y, y + 4), std::vector<float>(4, -7.0f));
    // With n = 1 any increments give y[0] = a[0] + b[0].
    crux_vm_vsaddi_omp_offload_lp64(1, a, minus_one, b, minus_one, y, minus_one, interop.p);
    EXPECT_EQ(std::vector<float>(y, y + 4), (std::vector<float>{11, -7, -7, -7}));
}

TEST_F(AddEntries, IncrementsOnTheHostPath) {
    const double a[4] = {1, 2, 3, 4}, b[4] = {10, 20, 30, 40};
    const struct {
        std::int64_t n, inca, incb, incy;
        double expected[4];
    } table[] = {
        {4, 0, 1, 1, {11, 21, 31, 41}},    // a zero increment repeats the first element
        {2, 2, 1, 1, {11, 23, -7, -7}},
        {2, 1, 1, 2, {11, -7, 22, -7}},
        {3, 1, -1, 1, {-7, -7, -7, -7}},   // a negative increment with n > 1 selects nothing
        {0, 1, 1, 1, {-7, -7, -7, -7}},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(testing::Message() << t.n << " " << t.inca << " " << t.incb << " " << t.incy);
        double y[4] = {-7, -7, -7, -7};
        crux_vm_vmdaddi_omp_offload_ilp64(t.n, a, t.inca, b, t.incb, y, t.incy, 3, interop.p);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(y[k], t.expected[k]) << k;
    }
}

TEST_F(AddEntries, ClassicModeReachesTheClassicFunction) {
    float a[2] = {1, 2}, b[2] = {3, 4}, y[2] = {0, 0};
    const std::uint32_t saved = trxGetMode();
    const struct {
        std::int64_t mode;
        std::uint32_t current;
        long long classic;
    } table[] = {
        {3, 2, 3}, {1, 2, 1}, {0x1002, 3, 2}, {0, 1, 2} /* the queue's accuracy: ha */, {INT64_MIN, 1, 1},
    };
    for (const auto& t : table) {
        trxSetMode(t.current);
        fake_add::reset();
        const std::int64_t n = 2;
        crux_vm_vmsadd_omp_offload_ilp64_(&n, a, b, y, &t.mode, interop.p);
        EXPECT_EQ(fake_add::seen.mode, t.classic) << t.mode;
        EXPECT_FALSE(fake_add::seen.callback_installed);
        EXPECT_EQ(y[1], 6.0f);
    }
    trxSetMode(saved);
}

TEST_F(AddEntries, NullInteropDoesNothing) {
    float a[2] = {1, 2}, b[2] = {3, 4}, y[2] = {-7, -7};
    trxSetErrStatus(4);
    fake_add::reset();
    crux_vm_vsadd_omp_offload_lp64(2, a, b, y, nullptr);
    crux_vm_vsaddi_omp_offload_lp64(2, a, 1, b, 1, y, 1, nullptr);
    EXPECT_EQ(y[0], -7.0f);
    EXPECT_EQ(fake_add::seen.calls, 0);
    EXPECT_EQ(trxGetErrStatus(), 4);
}

// ---- the wrapper's steps, observed through a spy dispatcher ------------------

struct Seen {
    int calls = 0;
    std::string name;
    std::uint32_t mode = 0;
    std::int64_t n = 0;
    bool linear = false, strided = false;
    std::vector<const float*> in_ptrs;
    std::vector<float*> out_ptrs;
    std::vector<veld::crux::slice> in_slices, out_slices;
    bool eh_enabled = true;
    std::size_t deps = 99;
} seen;

sycl::event spy(const detail::input::vxx& r) {
    ++seen.calls;
    seen.name = r.name;
    seen.mode = static_cast<std::uint32_t>(r.mode);
    seen.n = r.n;
    seen.linear = dynamic_cast<const detail::input::usm::linear::v21<float, float>*>(&r) != nullptr;
    seen.strided = dynamic_cast<const detail::input::usm::strided::v21<float, float>*>(&r) != nullptr;
    const auto& t = dynamic_cast<const detail::input::typed_vxx<float, float>&>(r);
    seen.in_ptrs = t.in_ptrs;
    seen.out_ptrs = t.out_ptrs;
    seen.in_slices = r.in_slices;
    seen.out_slices = r.out_slices;
    seen.eh_enabled = t.eh.enabled;
    seen.deps = r.deps.size();
    return detail::get_null_event();
}

sycl::event throwing(const detail::input::vxx&) { throw std::runtime_error("dispatcher failed"); }

TEST_F(AddEntries, WrapperBuildsTheTwoInputRecord) {
    float a[4] = {}, b[4] = {}, y[4] = {};
    seen = {};
    omp::entry_v21<float, float, float, float>("add", spy, -3, a, b, y, 3, interop.p);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.name, "add");
    EXPECT_TRUE(seen.linear);
    EXPECT_EQ(seen.mode, 0x112120Fu);
    EXPECT_EQ(seen.n, 0); // a negative count becomes 0
    EXPECT_EQ(seen.in_ptrs, (std::vector<const float*>{a, b}));
    EXPECT_EQ(seen.out_ptrs, (std::vector<float*>{y}));
    EXPECT_FALSE(seen.eh_enabled);
    EXPECT_EQ(seen.deps, 0u);

    seen = {};
    omp::entry_v21<float, float, float, float>("add", spy, 5000000000, a, 2, b, 0, y, -1, 1, interop.p);
    EXPECT_TRUE(seen.strided);
    EXPECT_EQ(seen.mode, 0x112120Cu);
    EXPECT_EQ(seen.n, 0);
    ASSERT_EQ(seen.in_slices.size(), 2u);
    ASSERT_EQ(seen.out_slices.size(), 1u);
    const veld::crux::slice want[3] = {{0, 5000000000, 2}, {0, 5000000000, 0}, {0, 5000000000, -1}};
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(seen.in_slices[k].start, want[k].start);
        EXPECT_EQ(seen.in_slices[k].size, want[k].size);
        EXPECT_EQ(seen.in_slices[k].stride, want[k].stride);
    }
    EXPECT_EQ(seen.out_slices[0].size, want[2].size);
    EXPECT_EQ(seen.out_slices[0].stride, want[2].stride);
    EXPECT_EQ(seen.in_ptrs, (std::vector<const float*>{a, b}));

    seen = {};
    omp::entry_v21<float, float, float, float>("add", spy, 5, a, b, y, 3, nullptr);
    EXPECT_EQ(seen.calls, 0);
}

TEST_F(AddEntries, WrapperDropsExceptionsAndLeavesTheStatus) {
    float a[1] = {1}, b[1] = {2}, y[1] = {0};
    trxSetErrStatus(2);
    omp::entry_v21<float, float, float, float>("add", throwing, 1, a, b, y, 3, interop.p);
    omp::entry_v21<float, float, float, float>("add", throwing, 1, a, 1, b, 1, y, 1, 3, interop.p);
    EXPECT_EQ(trxGetErrStatus(), 2);
    seen = {};
    omp::entry_v21<float, float, float, float>("add", spy, 1, a, b, y, 3, interop.p);
    EXPECT_EQ(seen.calls, 1);
}

sycl::event pretend_kernel(const detail::input::vxx& r) {
    detail::set_status(r.queue, veld::crux::vm::enums::status(0x2));
    return r.queue->parallel_for(sycl::range<1>(1), [](sycl::id<1>) {});
}

TEST_F(AddEntries, AfterAKernelTheClassicStatusComesFromTheQueueWord) {
    float a[1] = {1}, b[1] = {2}, y[1] = {0};
    trxSetErrStatus(0);
    omp::entry_v21<float, float, float, float>("add", pretend_kernel, 1, a, b, y, 3, interop.p);
    EXPECT_EQ(trxGetErrStatus(), 2);
    detail::clear_status(&q);
}

} // namespace
