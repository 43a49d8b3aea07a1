// Every OpenMP offload C entry of every classic letter is exported and
// computes what the public overloads compute on the same queue (all four
// forms, both integer models, the four spellings); every type pair of the
// public overloads rejects bad arguments with its message (a negative count,
// a null pointer, a slice beyond a span, a buffer shorter than the count),
// or records 0x100 in the queue's word when asked to stay quiet, on a CPU
// queue and on a GPU queue alike.
#include <dlfcn.h>

#include "common/message_of.hpp"
#include "common/omp_entries.hpp"
#include "contract.hpp"

namespace {

using namespace contract;
using vm_test::Entry;
using vm_test::Form;

constexpr std::int64_t kClassicHa = 2; // the classic mode word asking for ha

// The 32 entries of function f and letter t against the public overloads
// `api` on the same CPU queue: contiguous over n elements; with increments
// every second input element into a contiguous output.
template <int NI, typename Tin, typename Tout, typename Api>
void check_letter(const char* f, char t, Api api) {
    SCOPED_TRACE(std::string(f) + " " + t);
    constexpr std::size_t len = 16, n = 8;
    const auto args = arguments<Tin, NI>(len, 900);
    sycl::queue q = vm_test::cpu_queue();
    vm_test::Interop interop{q};

    // Expected: the overloads over the contiguous inputs and over every
    // second input, with the queue's mode and with ha.
    auto reference = [&](std::size_t step, mode m) {
        std::array<std::vector<Tin>, NI> in;
        for (int k = 0; k < NI; ++k)
            for (std::size_t i = 0; i < n; ++i) in[k].push_back(args[k][i * step]);
        std::vector<Tout> y(n);
        if constexpr (NI == 1)
            api(q, std::int64_t(n), in[0].data(), y.data(), std::vector<sycl::event>{}, m).wait();
        else
            api(q, std::int64_t(n), in[0].data(), in[1].data(), y.data(), std::vector<sycl::event>{}, m).wait();
        return y;
    };
    const std::vector<Tout> want[2][2] = {{reference(1, mode::not_defined), reference(1, mode::ha)},
                                          {reference(2, mode::not_defined), reference(2, mode::ha)}};

    std::array<const void*, NI> a;
    for (int k = 0; k < NI; ++k) a[k] = args[k].data();
    const auto entries = vm_test::entries_of(f, t);
    EXPECT_EQ(entries.size(), 32u);
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        void* sym = dlsym(RTLD_DEFAULT, e.name.c_str());
        ASSERT_NE(sym, nullptr) << "not exported";
        std::vector<Tout> y(n);
        const bool inc = vm_test::has_increments(e.form);
        const bool with_mode = e.form == Form::vm || e.form == Form::vmi;
        std::array<std::int64_t, NI> every_second;
        every_second.fill(2);
        vm_test::call_entry<NI>(sym, e, n, a, every_second, y.data(), 1, kClassicHa, interop.p);
        expect_same_bits(y, want[inc][with_mode], e.name);
    }
}

// One input, two outputs (kind v12): the C entry `sym` in its form.
template <class I>
void call_entry2(void* sym, const Entry& e, std::int64_t n64, const void* a, std::int64_t inc64, void* y, void* z,
                 std::int64_t mode, void* io) {
    I n = I(n64), inc = I(inc64), one = I(1);
    using V = const void*;
    using W = void*;
    using P = const I*;
    using M = const std::int64_t*;
    if (!e.by_ptr) {
        switch (e.form) {
            case Form::v: return reinterpret_cast<void (*)(I, V, W, W, W)>(sym)(n, a, y, z, io);
            case Form::vi:
                return reinterpret_cast<void (*)(I, V, I, W, I, W, I, W)>(sym)(n, a, inc, y, one, z, one, io);
            case Form::vm: return reinterpret_cast<void (*)(I, V, W, W, std::int64_t, W)>(sym)(n, a, y, z, mode, io);
            case Form::vmi:
                return reinterpret_cast<void (*)(I, V, I, W, I, W, I, std::int64_t, W)>(sym)(n, a, inc, y, one, z, one,
                                                                                           mode, io);
        }
    }
    switch (e.form) {
        case Form::v: return reinterpret_cast<void (*)(P, V, W, W, W)>(sym)(&n, a, y, z, io);
        case Form::vi:
            return reinterpret_cast<void (*)(P, V, P, W, P, W, P, W)>(sym)(&n, a, &inc, y, &one, z, &one, io);
        case Form::vm: return reinterpret_cast<void (*)(P, V, W, W, M, W)>(sym)(&n, a, y, z, &mode, io);
        case Form::vmi:
            return reinterpret_cast<void (*)(P, V, P, W, P, W, P, M, W)>(sym)(&n, a, &inc, y, &one, z, &one, &mode, io);
    }
}

template <typename T, typename Api>
void check_letter2(const char* f, char t, Api api) {
    SCOPED_TRACE(std::string(f) + " " + t);
    constexpr std::size_t len = 16, n = 8;
    const std::vector<T> args = arguments<T, 1>(len, 900)[0];
    sycl::queue q = vm_test::cpu_queue();
    vm_test::Interop interop{q};
    struct pair {
        std::vector<T> y, z;
    };
    auto reference = [&](std::size_t step, mode m) {
        std::vector<T> in;
        for (std::size_t i = 0; i < n; ++i) in.push_back(args[i * step]);
        pair p{std::vector<T>(n), std::vector<T>(n)};
        api(q, std::int64_t(n), in.data(), p.y.data(), p.z.data(), std::vector<sycl::event>{}, m).wait();
        return p;
    };
    const pair want[2][2] = {{reference(1, mode::not_defined), reference(1, mode::ha)},
                             {reference(2, mode::not_defined), reference(2, mode::ha)}};
    const auto entries = vm_test::entries_of(f, t);
    EXPECT_EQ(entries.size(), 32u);
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        void* sym = dlsym(RTLD_DEFAULT, e.name.c_str());
        ASSERT_NE(sym, nullptr) << "not exported";
        std::vector<T> y(n), z(n);
        const bool inc = vm_test::has_increments(e.form);
        const bool with_mode = e.form == Form::vm || e.form == Form::vmi;
        if (e.lp64) call_entry2<std::int32_t>(sym, e, n, args.data(), 2, y.data(), z.data(), kClassicHa, interop.p);
        else call_entry2<std::int64_t>(sym, e, n, args.data(), 2, y.data(), z.data(), kClassicHa, interop.p);
        expect_same_bits(y, want[inc][with_mode].y, e.name + ", first output");
        expect_same_bits(z, want[inc][with_mode].z, e.name + ", second output");
    }
}

#define CONTRACT_API(f) [](auto&&... a) { return vm::f(std::forward<decltype(a)>(a)...); }
#define CONTRACT_V11_LETTER(f, t, Tin, Tout, CTin, CTout, lin, inc) check_letter<1, Tin, Tout>(#f, #t[0], CONTRACT_API(f));
#define CONTRACT_V21_LETTER(f, t, Tin, Tout, CTin, CTout, lin, inc) check_letter<2, Tin, Tout>(#f, #t[0], CONTRACT_API(f));
#define CONTRACT_ENTRIES_OF(f, F, kind) CRUX_VM_##F##_CLASSIC(CONTRACT_##kind##_LETTER_)
#define CONTRACT_v11_LETTER_ CONTRACT_V11_LETTER
#define CONTRACT_v21_LETTER_ CONTRACT_V21_LETTER
#define CONTRACT_v12_LETTER_(f, t, Tin, Tout, CTin, CTout, lin, inc) check_letter2<Tin>(#f, #t[0], CONTRACT_API(f));

TEST(FunctionContract, EveryCEntryIsExportedAndComputes) { CRUX_CONTRACT_FUNCTIONS(CONTRACT_ENTRIES_OF) }

// ---- bad arguments ------------------------------------------------------------

template <int NI, typename Tin, typename Tout, typename Api>
void check_bad_arguments(const std::string& f, Api api, sycl::queue q) {
    std::vector<Tin> a(4, Tin{}), b(4, Tin{}), c(4, Tin{});
    std::vector<Tout> y(4);
    const std::string prefix = "veld::crux::vm::" + f + ": invalid argument: ";
    std::vector<Tout> z(4);
    auto usm = [&](std::int64_t n, const Tin* pa, mode m) {
        if constexpr (NI == 12) return api(q, n, pa, y.data(), z.data(), std::vector<sycl::event>{}, m);
        else if constexpr (NI == 1) return api(q, n, pa, y.data(), std::vector<sycl::event>{}, m);
        else if constexpr (NI == 2) return api(q, n, pa, b.data(), y.data(), std::vector<sycl::event>{}, m);
        else return api(q, n, pa, b.data(), c.data(), y.data(), std::vector<sycl::event>{}, m);
    };
    // Every vector a span of 4 elements, read and written through a slice of `size`.
    auto spans = [&](std::int64_t size, mode m) {
        const veld::crux::slice s{0, size, 1};
        if constexpr (NI == 12)
            return api(q, sycl::span<const Tin>(a.data(), 4), s, sycl::span<Tout>(y.data(), 4), s,
                       sycl::span<Tout>(z.data(), 4), s, std::vector<sycl::event>{}, m);
        else if constexpr (NI == 1)
            return api(q, sycl::span<const Tin>(a.data(), 4), s, sycl::span<Tout>(y.data(), 4), s,
                       std::vector<sycl::event>{}, m);
        else if constexpr (NI == 2)
            return api(q, sycl::span<const Tin>(a.data(), 4), s, sycl::span<const Tin>(b.data(), 4), s,
                       sycl::span<Tout>(y.data(), 4), s, std::vector<sycl::event>{}, m);
        else
            return api(q, sycl::span<const Tin>(a.data(), 4), s, sycl::span<const Tin>(b.data(), 4), s,
                       sycl::span<const Tin>(c.data(), 4), s, sycl::span<Tout>(y.data(), 4), s,
                       std::vector<sycl::event>{}, m);
    };
    EXPECT_EQ(vm_test::message_of([&] { usm(-1, a.data(), mode::not_defined).wait(); }), prefix + "negative length");
    EXPECT_EQ(vm_test::message_of([&] { usm(4, nullptr, mode::not_defined).wait(); }),
              prefix + "null pointer in arguments");
    EXPECT_EQ(vm_test::message_of([&] { spans(5, mode::not_defined).wait(); }),
              prefix + "insufficient length of arguments");
    if constexpr (NI <= 2) {
        sycl::buffer<Tin, 1> ba(a.data(), sycl::range<1>(4)), bb(b.data(), sycl::range<1>(4));
        sycl::buffer<Tout, 1> by(y.data(), sycl::range<1>(3));
        EXPECT_EQ(vm_test::message_of([&] {
                      if constexpr (NI == 1) api(q, 4, ba, by).wait();
                      else api(q, 4, ba, bb, by).wait();
                  }),
                  prefix + "insufficient length of arguments");
    }
    vm::clear_status(q);
    EXPECT_EQ(vm_test::message_of([&] { usm(-1, a.data(), mode::badarg_quiet).wait(); }), "<no exception>");
    EXPECT_EQ(vm::get_status(q), status(0x100));
    vm::clear_status(q);
}

#define CONTRACT_BAD_V11(f, t, Tin, Tout)                                                    \
    {                                                                                         \
        SCOPED_TRACE(#f " " #t);                                                              \
        check_bad_arguments<1, Tin, Tout>(#f, CONTRACT_API(f), vm_test::cpu_queue());         \
        check_bad_arguments<1, Tin, Tout>(#f, CONTRACT_API(f), vm_test::pyxis_queue());       \
    }
#define CONTRACT_BAD_V21(f, t, Tin, Tout)                                                    \
    {                                                                                         \
        SCOPED_TRACE(#f " " #t);                                                              \
        check_bad_arguments<2, Tin, Tout>(#f, CONTRACT_API(f), vm_test::cpu_queue());         \
        check_bad_arguments<2, Tin, Tout>(#f, CONTRACT_API(f), vm_test::pyxis_queue());       \
    }
#define CONTRACT_BAD_v11_ CONTRACT_BAD_V11
#define CONTRACT_BAD_v21_ CONTRACT_BAD_V21
// One input, two outputs (NI 12 selects the form).
#define CONTRACT_BAD_v12_(f, t, Tin, Tout) \
    {                                       \
        SCOPED_TRACE(#f " " #t);            \
        check_bad_arguments<12, Tin, Tout>(#f, CONTRACT_API(f), vm_test::cpu_queue()); \
        check_bad_arguments<12, Tin, Tout>(#f, CONTRACT_API(f), vm_test::pyxis_queue()); \
    }
#define CONTRACT_BAD_OF(f, F, kind) CRUX_VM_##F##_TYPES(CONTRACT_BAD_##kind##_)

TEST(FunctionContract, BadArgumentsGetTheirMessages) { CRUX_CONTRACT_FUNCTIONS(CONTRACT_BAD_OF) }

// The internal operations (overloads in vm::detail): the same checks.
#define CONTRACT_OPERATION_BAD(f, t, T, CT)                                                         \
    {                                                                                               \
        SCOPED_TRACE(#f " " #t);                                                                    \
        check_bad_arguments<3, T, T>(#f, [](auto&&... a) { return detail::f(std::forward<decltype(a)>(a)...); }, vm_test::cpu_queue()); \
    }
#define CONTRACT_OPERATION_BAD_OF(f, F, kind) CRUX_VM_##F##_OPS(CONTRACT_OPERATION_BAD)

TEST(OperationContract, BadArgumentsGetTheirMessages) { CRUX_CONTRACT_OPERATIONS(CONTRACT_OPERATION_BAD_OF) }

} // namespace
