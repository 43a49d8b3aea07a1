// The kernels of every exp and ln GPU variant inline their scalar bodies;
// they must give the exported functors' results bit for bit, on every
// launcher (unrolled by 4 and 2, plain, USM strided, buffer strided), and
// the strided launchers must record exactly the functors' statuses.
#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include <sycl/sycl.hpp>

#include "functions/exp/exp.hpp"
#include "functions/exp/scalar/exp_scalar.hpp"
#include "functions/ln/ln.hpp"
#include "functions/ln/scalar/ln_scalar.hpp"
#include "ln_test_util.hpp"

namespace {

namespace vm = veld::crux::vm;
namespace detail = vm::detail;
using mode = vm::enums::mode;
using status = vm::enums::status;
using entry_fn = sycl::event (*)(const detail::input::vxx&, detail::TuningInfo);

constexpr std::size_t kCount = 256;  // a multiple of 4; 254 and 253 reach the other fast kernels

template <typename T>
struct shared_array {
    sycl::queue q;
    T* p;
    std::size_t n;
    shared_array(sycl::queue q_, const std::vector<T>& v) : q(q_), p(sycl::malloc_shared<T>(v.size(), q_)), n(v.size()) {
        for (std::size_t i = 0; i < n; ++i) p[i] = v[i];
    }
    ~shared_array() { sycl::free(p, q); }
    std::vector<T> read(std::size_t count) const { return std::vector<T>(p, p + count); }
};

template <typename T>
void check_variant(const std::string& name, entry_fn entry, int (*functor)(const T*, T*), unsigned seed) {
    SCOPED_TRACE(name);
    const std::vector<T> args = ln_test::args_of<T>::get(kCount, seed);
    std::vector<T> want(kCount);
    std::vector<status> want_st(kCount, status(0x40));
    for (std::size_t i = 0; i < kCount; ++i) {
        const int st = functor(&args[i], &want[i]);
        if (st != 0) want_st[i] = status(st);
    }

    sycl::queue q = ln_test::pyxis_queue();
    shared_array<T> a(q, args);

    // Fast path: every tuning level with counts that take the four-, two- and
    // one-element kernels.
    for (int level : {4, 2, 1}) {
        for (std::size_t n : {kCount, kCount - 2, kCount - 3}) {
            shared_array<T> y(q, std::vector<T>(kCount, T{}));
            detail::input::usm::linear::v11<T, T> rec;
            rec.set_common(name.substr(0, name.find('_')), q, static_cast<std::int64_t>(n), {}, mode::not_defined);
            rec.set_eh(detail::error_handler<T>{});
            rec.in_ptrs.push_back(a.p);
            rec.out_ptrs.push_back(y.p);
            entry(rec, detail::TuningInfo{level}).wait();
            SCOPED_TRACE("level " + std::to_string(level) + ", n " + std::to_string(n));
            ln_test::expect_same_bits(y.read(n), std::vector<T>(want.begin(), want.begin() + n),
                                      std::vector<T>(args.begin(), args.begin() + n), "fast path");
        }
    }

    // USM strided path: an enabled handler with a per-element status array.
    {
        shared_array<T> y(q, std::vector<T>(kCount, T{}));
        shared_array<status> st(q, std::vector<status>(kCount, status(0x40)));
        detail::input::usm::linear::v11<T, T> rec;
        rec.set_common(name.substr(0, name.find('_')), q, kCount, {}, mode::not_defined);
        rec.set_eh(detail::error_handler<T>(st.p, kCount));
        rec.in_ptrs.push_back(a.p);
        rec.out_ptrs.push_back(y.p);
        entry(rec, detail::TuningInfo{4}).wait();
        ln_test::expect_same_bits(y.read(kCount), want, args, "USM strided");
        EXPECT_EQ(st.read(kCount), want_st);
    }

    // Buffer path with a status buffer.
    {
        std::vector<T> in = args, out(kCount);
        std::vector<status> st(kCount, status(0x40));
        {
            sycl::buffer<T, 1> ab(in.data(), sycl::range<1>(kCount)), yb(out.data(), sycl::range<1>(kCount));
            sycl::buffer<status, 1> sb(st.data(), sycl::range<1>(kCount));
            detail::input::buffer::linear::v11<T, T> rec;
            rec.set_common(name.substr(0, name.find('_')), q, kCount, mode::not_defined);
            rec.set_eh(detail::error_handler<T>(sb));
            rec.set_in(ab);
            rec.set_out(yb);
            entry(rec, detail::TuningInfo{1}).wait();
        }
        ln_test::expect_same_bits(out, want, args, "buffer strided");
        EXPECT_EQ(st, want_st);
    }
}

#define LN_TEST_CHECK_VARIANT(f, t, acc, feature, bits)                                                        \
    check_variant(#f "_" #t "_" #acc "_" #feature, &detail::gpu::zanth::f##_##t##_##acc##_##feature,         \
                  &detail::gpu::zanth::scalar::f##_##t##_##acc##_##feature, seed++);

TEST(InlineKernels, LnVariantsMatchTheirFunctors) {
    unsigned seed = 1;
    CRUX_VM_LN_KERNELS(LN_TEST_CHECK_VARIANT)
}

TEST(InlineKernels, ExpVariantsMatchTheirFunctors) {
    unsigned seed = 100;
    CRUX_VM_EXP_KERNELS(LN_TEST_CHECK_VARIANT)
}

} // namespace
