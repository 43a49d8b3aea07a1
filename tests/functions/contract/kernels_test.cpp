// The GPU entry of every kernel variant gives its exported functor's bits
// on every launcher (fast USM kernels unrolled by 4, 2 and 1 with counts
// that reach each remainder kernel, USM strided, buffer strided); the
// strided launchers record exactly the functor's statuses, apply the
// handler's fix-up to the elements whose status matches its mask, and the
// global status report ORs the statuses into the queue's word.  The host
// path of every classic letter and accuracy gives the bits of the first
// kernel variant of that letter and accuracy (a classic letter without
// kernel variants has no functor to compare with).  Every GPU entry rejects
// a record of other element types and a buffer record without its output.
#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

#include "contract.hpp"
#include "gpu/scalar_error_handler.hpp"

namespace {

using namespace contract;

constexpr std::size_t kCount = 256; // a multiple of 4; 254 and 253 reach the other fast kernels

template <typename T>
struct shared_array {
    sycl::queue q;
    T* p;
    std::size_t n;
    shared_array(sycl::queue q_, const std::vector<T>& v) : q(q_), p(sycl::malloc_shared<T>(v.size(), q_)), n(v.size()) {
        std::copy(v.begin(), v.end(), p);
    }
    shared_array(const shared_array&) = delete;
    ~shared_array() { sycl::free(p, q); }
    std::vector<T> read(std::size_t count) const { return std::vector<T>(p, p + count); }
};

// A fix-up value distinct from ordinary results.
template <typename T>
T fixup_of() {
    if constexpr (std::is_same_v<T, std::complex<float>> || std::is_same_v<T, std::complex<double>>)
        return T(7.0, -3.0);
    else
        return T(7.0f);
}

template <int NI, typename Tin, typename Tout, typename Call>
void check_kernel(const std::string& name, entry_fn entry, Call call, unsigned seed) {
    SCOPED_TRACE(name);
    using K = kind_of<NI>;
    const std::string f = name.substr(0, name.find('_'));
    const auto args = arguments<Tin, NI>(kCount, seed);
    const expected<Tout> want = run_functor<Tin, Tout, NI>(call, args);
    const std::vector<bool> free_nan = exact_nans(f) ? std::vector<bool>{} : several_nans(args);
    std::vector<status> want_st(kCount, status(0x40));
    std::uint32_t all = 0, mask = 0;
    for (std::size_t i = 0; i < kCount; ++i) {
        if (want.st[i] != 0) want_st[i] = status(want.st[i]);
        all |= std::uint32_t(want.st[i]);
        if (mask == 0) mask = std::uint32_t(want.st[i]);
    }

    sycl::queue q = vm_test::pyxis_queue();
    std::vector<std::unique_ptr<shared_array<Tin>>> in;
    for (int k = 0; k < NI; ++k) in.push_back(std::make_unique<shared_array<Tin>>(q, args[k]));
    auto set_inputs = [&](auto& rec) {
        for (int k = 0; k < NI; ++k) rec.in_ptrs.push_back(in[k]->p);
    };

    // Fast path: handler disabled, no global report.
    for (int level : {4, 2, 1}) {
        for (std::size_t n : {kCount, kCount - 2, kCount - 3}) {
            shared_array<Tout> y(q, std::vector<Tout>(kCount, Tout{}));
            typename K::template usm_linear<Tin, Tout> rec;
            rec.set_common(f, q, static_cast<std::int64_t>(n), {}, mode::not_defined);
            rec.set_eh(detail::error_handler<Tout>{});
            set_inputs(rec);
            rec.out_ptrs.push_back(y.p);
            entry(rec, detail::TuningInfo{level}).wait();
            expect_same_bits(y.read(n), std::vector<Tout>(want.y.begin(), want.y.begin() + n),
                             "fast path, level " + std::to_string(level) + ", n " + std::to_string(n), free_nan);
        }
    }

    // USM strided: per-element statuses, then a fix-up of the first status seen.
    for (const bool fix : {false, true}) {
        if (fix && mask == 0) continue;
        shared_array<Tout> y(q, std::vector<Tout>(kCount, Tout{}));
        shared_array<status> st(q, std::vector<status>(kCount, status(0x40)));
        typename K::template usm_linear<Tin, Tout> rec;
        rec.set_common(f, q, kCount, {}, mode::not_defined);
        rec.set_eh(fix ? detail::error_handler<Tout>(st.p, kCount, status(mask), fixup_of<Tout>())
                       : detail::error_handler<Tout>(st.p, kCount));
        set_inputs(rec);
        rec.out_ptrs.push_back(y.p);
        entry(rec, detail::TuningInfo{4}).wait();
        std::vector<Tout> w = want.y;
        if (fix)
            for (std::size_t i = 0; i < kCount; ++i)
                if ((std::uint32_t(want.st[i]) & mask) != 0) w[i] = fixup_of<Tout>();
        expect_same_bits(y.read(kCount), w, fix ? "USM strided, fix-up" : "USM strided", free_nan);
        EXPECT_EQ(st.read(kCount), want_st);
    }

    // Buffers with a status buffer.
    {
        std::array<std::vector<Tin>, NI> a = args;
        std::vector<Tout> out(kCount);
        std::vector<status> st(kCount, status(0x40));
        {
            std::vector<std::unique_ptr<sycl::buffer<Tin, 1>>> ab;
            for (int k = 0; k < NI; ++k) ab.push_back(std::make_unique<sycl::buffer<Tin, 1>>(a[k].data(), sycl::range<1>(kCount)));
            sycl::buffer<Tout, 1> yb(out.data(), sycl::range<1>(kCount));
            sycl::buffer<status, 1> sb(st.data(), sycl::range<1>(kCount));
            typename K::template buffer_linear<Tin, Tout> rec;
            rec.set_common(f, q, kCount, mode::not_defined);
            rec.set_eh(detail::error_handler<Tout>(sb));
            for (int k = 0; k < NI; ++k) rec.set_in(*ab[k]);
            rec.set_out(yb);
            entry(rec, detail::TuningInfo{1}).wait();
        }
        expect_same_bits(out, want.y, "buffer strided", free_nan);
        EXPECT_EQ(st, want_st);
    }

    // Global status report without a handler: the OR of the statuses in the queue's word.
    {
        shared_array<Tout> y(q, std::vector<Tout>(kCount, Tout{}));
        vm::clear_status(q);
        typename K::template usm_linear<Tin, Tout> rec;
        rec.set_common(f, q, kCount, {}, mode::global_status_report);
        rec.set_eh(detail::error_handler<Tout>{});
        set_inputs(rec);
        rec.out_ptrs.push_back(y.p);
        entry(rec, detail::TuningInfo{4}).wait();
        expect_same_bits(y.read(kCount), want.y, "global status report", free_nan);
        EXPECT_EQ(vm::get_status(q), status(all));
        vm::clear_status(q);
    }
}

template <typename Fn>
void check_kernel_of(const std::string& name, entry_fn entry, Fn functor, unsigned seed) {
    using types = functor_types<Fn>;
    check_kernel<inputs_of(Fn{}), typename types::in, typename types::out>(name, entry, as_call(functor), seed);
}

// One input, two outputs (kind v12): the same launchers and checks, with
// both outputs compared; a fixed-up element's second output holds the
// handler's fixup2.
template <typename T>
void check_kernel_of(const std::string& name, entry_fn entry, int (*fn)(const T*, T*, T*), unsigned seed) {
    SCOPED_TRACE(name);
    const std::string f = name.substr(0, name.find('_'));
    const std::vector<T> args = arguments<T, 1>(kCount, seed)[0];
    std::vector<T> ws(kCount), wc(kCount);
    std::vector<int> wst(kCount);
    for (std::size_t i = 0; i < kCount; ++i) wst[i] = fn(&args[i], &ws[i], &wc[i]);
    std::vector<status> want_st(kCount, status(0x40));
    std::uint32_t all = 0, mask = 0;
    for (std::size_t i = 0; i < kCount; ++i) {
        if (wst[i] != 0) want_st[i] = status(wst[i]);
        all |= std::uint32_t(wst[i]);
        if (mask == 0) mask = std::uint32_t(wst[i]);
    }
    using K = detail::kinds::v12;
    sycl::queue q = vm_test::pyxis_queue();
    shared_array<T> a(q, args);
    auto first = [](const std::vector<T>& v, std::size_t n) { return std::vector<T>(v.begin(), v.begin() + n); };

    for (int level : {4, 2, 1}) {
        for (std::size_t n : {kCount, kCount - 2, kCount - 3}) {
            shared_array<T> y(q, std::vector<T>(kCount, T{})), z(q, std::vector<T>(kCount, T{}));
            typename K::template usm_linear<T, T> rec;
            rec.set_common(f, q, static_cast<std::int64_t>(n), {}, mode::not_defined);
            rec.set_eh(detail::error_handler<T>{});
            rec.in_ptrs.push_back(a.p);
            rec.out_ptrs = {y.p, z.p};
            entry(rec, detail::TuningInfo{level}).wait();
            const std::string what = "fast path, level " + std::to_string(level) + ", n " + std::to_string(n);
            expect_same_bits(y.read(n), first(ws, n), what + ", first output");
            expect_same_bits(z.read(n), first(wc, n), what + ", second output");
        }
    }

    const T fix = T(0.5f);
    for (const bool fixing : {false, true}) {
        if (fixing && mask == 0) continue;
        shared_array<T> y(q, std::vector<T>(kCount, T{})), z(q, std::vector<T>(kCount, T{}));
        shared_array<status> st(q, std::vector<status>(kCount, status(0x40)));
        typename K::template usm_linear<T, T> rec;
        rec.set_common(f, q, kCount, {}, mode::not_defined);
        rec.set_eh(fixing ? detail::error_handler<T>(st.p, kCount, status(mask), fix, true)
                          : detail::error_handler<T>(st.p, kCount));
        rec.in_ptrs.push_back(a.p);
        rec.out_ptrs = {y.p, z.p};
        entry(rec, detail::TuningInfo{4}).wait();
        std::vector<T> s = ws, c = wc;
        if (fixing)
            for (std::size_t i = 0; i < kCount; ++i)
                if ((std::uint32_t(wst[i]) & mask) != 0) {
                    s[i] = detail::gpu::zanth::with_sign_of(fix, args[i]);
                    c[i] = detail::gpu::zanth::companion_fixup(fix);
                }
        expect_same_bits(y.read(kCount), s, fixing ? "USM strided, fix-up, first" : "USM strided, first");
        expect_same_bits(z.read(kCount), c, fixing ? "USM strided, fix-up, second" : "USM strided, second");
        EXPECT_EQ(st.read(kCount), want_st);
    }

    {
        std::vector<T> in = args, y(kCount), z(kCount);
        std::vector<status> st(kCount, status(0x40));
        {
            sycl::buffer<T, 1> ab(in.data(), sycl::range<1>(kCount));
            sycl::buffer<T, 1> yb(y.data(), sycl::range<1>(kCount)), zb(z.data(), sycl::range<1>(kCount));
            sycl::buffer<status, 1> sb(st.data(), sycl::range<1>(kCount));
            typename K::template buffer_linear<T, T> rec;
            rec.set_common(f, q, kCount, mode::not_defined);
            rec.set_eh(detail::error_handler<T>(sb));
            rec.set_in(ab);
            rec.set_out(yb);
            rec.set_out(zb);
            entry(rec, detail::TuningInfo{1}).wait();
        }
        expect_same_bits(y, ws, "buffer strided, first");
        expect_same_bits(z, wc, "buffer strided, second");
        EXPECT_EQ(st, want_st);
    }

    {
        shared_array<T> y(q, std::vector<T>(kCount, T{})), z(q, std::vector<T>(kCount, T{}));
        vm::clear_status(q);
        typename K::template usm_linear<T, T> rec;
        rec.set_common(f, q, kCount, {}, mode::global_status_report);
        rec.set_eh(detail::error_handler<T>{});
        rec.in_ptrs.push_back(a.p);
        rec.out_ptrs = {y.p, z.p};
        entry(rec, detail::TuningInfo{4}).wait();
        expect_same_bits(y.read(kCount), ws, "global status report, first");
        expect_same_bits(z.read(kCount), wc, "global status report, second");
        EXPECT_EQ(vm::get_status(q), status(all));
        vm::clear_status(q);
    }
}

#define CONTRACT_KERNEL(f, t, acc, feature, bits)                                                      \
    check_kernel_of(#f "_" #t "_" #acc "_" #feature, &detail::gpu::zanth::f##_##t##_##acc##_##feature, \
                    &detail::gpu::zanth::scalar::f##_##t##_##acc##_##feature, seed++);
#define CONTRACT_KERNELS_OF(f, F, kind) CRUX_VM_##F##_KERNELS(CONTRACT_KERNEL)

TEST(FunctionContract, EveryGpuLauncherGivesTheFunctorsBits) {
    unsigned seed = 1;
    CRUX_CONTRACT_FUNCTIONS(CONTRACT_KERNELS_OF)
}

// A record of other element types: the kind's message; a buffer record
// whose output buffer is missing: the record's index message.
template <int NI, typename Tin, typename Tout>
void check_foreign_records(const std::string& name, entry_fn entry) {
    SCOPED_TRACE(name);
    using K = kind_of<NI>;
    const std::string f = name.substr(0, name.find('_'));
    sycl::queue q = vm_test::pyxis_queue();
    using Other = std::conditional_t<std::is_same_v<Tin, double>, float, double>;
    typename K::template usm_linear<Other, Other> wrong;
    wrong.set_common(f, q, 1, {}, mode::not_defined);
    try {
        entry(wrong, detail::TuningInfo{4});
        ADD_FAILURE() << "no exception for a record of other types";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  std::string("vm::detail::gpu::zanth::") + K::name + " function was called with incorrect argument types");
    }

    std::vector<Tin> v(2, Tin{});
    std::vector<std::unique_ptr<sycl::buffer<Tin, 1>>> ab;
    typename K::template buffer_linear<Tin, Tout> brec;
    brec.set_common(f, q, 2, mode::not_defined);
    brec.set_eh(detail::error_handler<Tout>{});
    for (int k = 0; k < NI; ++k) {
        ab.push_back(std::make_unique<sycl::buffer<Tin, 1>>(v.data(), sycl::range<1>(2)));
        brec.set_in(*ab.back());
    }
    try {
        entry(brec, detail::TuningInfo{1});
        ADD_FAILURE() << "no exception for a missing output buffer";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "Novax::vm::detail::input::" + f + ": buffer: index of output is too large");
    }
}

template <typename Fn>
void check_foreign_records_of(const std::string& name, entry_fn entry, Fn) {
    using types = functor_types<Fn>;
    check_foreign_records<inputs_of(Fn{}), typename types::in, typename types::out>(name, entry);
}

#define CONTRACT_FOREIGN(f, t, acc, feature, bits)                                                              \
    check_foreign_records_of(#f "_" #t "_" #acc "_" #feature, &detail::gpu::zanth::f##_##t##_##acc##_##feature, \
                             &detail::gpu::zanth::scalar::f##_##t##_##acc##_##feature);
// The one-output kinds only: kind_of has no two-output record leaves yet, so
// the two-output entries are not checked here.
#define CONTRACT_FOREIGN_v11_(F) CRUX_VM_##F##_KERNELS(CONTRACT_FOREIGN)
#define CONTRACT_FOREIGN_v21_(F) CRUX_VM_##F##_KERNELS(CONTRACT_FOREIGN)
#define CONTRACT_FOREIGN_v12_(F)
#define CONTRACT_FOREIGN_OF(f, F, kind) CONTRACT_FOREIGN_##kind##_(F)

TEST(FunctionContract, GpuEntriesRejectForeignRecords) { CRUX_CONTRACT_FUNCTIONS(CONTRACT_FOREIGN_OF) }

// ---- host path ------------------------------------------------------------

mode accuracy_mode(const std::string& acc) { return acc == "ep" ? mode::ep : acc == "la" ? mode::la : mode::ha; }

template <typename Fn>
constexpr bool two_outputs = false;
template <typename T>
constexpr bool two_outputs<int (*)(const T*, T*, T*)> = true;

// The public overloads of one function on a CPU queue against the first
// kernel variant of each (letter, accuracy) whose letter has a host path.
struct host_check {
    std::vector<std::string> classic_letters;
    std::map<std::string, bool> seen;
    unsigned seed = 500;

    std::map<std::string, bool> letters_with_kernels;

    template <typename Fn, typename Api>
    void offer(const std::string& f, const std::string& t, const std::string& acc, Fn functor, Api api) {
        if (std::find(classic_letters.begin(), classic_letters.end(), t) == classic_letters.end()) return;
        letters_with_kernels[t] = true;
        if (seen[t + acc]) return;
        seen[t + acc] = true;
        SCOPED_TRACE(f + " " + t + " " + acc + " on the host path");
        using Tin = typename functor_types<Fn>::in;
        using Tout = typename functor_types<Fn>::out;
        constexpr int NI = inputs_of(Fn{});
        const auto args = arguments<Tin, NI>(kCount, seed++);
        expected<Tout> want;
        if constexpr (!two_outputs<Fn>) want = run_functor<Tin, Tout, NI>(as_call(functor), args);
        sycl::queue q = vm_test::cpu_queue();
        std::vector<Tout> y(kCount);
        if constexpr (std::is_same_v<Fn, int (*)(const Tin*, Tout*, Tout*)>) {
            // Two outputs: both compared.
            std::vector<Tout> ws(kCount), wc(kCount), z(kCount);
            for (std::size_t i = 0; i < kCount; ++i) (void)functor(&args[0][i], &ws[i], &wc[i]);
            api(q, std::int64_t(kCount), args[0].data(), y.data(), z.data(), std::vector<sycl::event>{},
                accuracy_mode(acc))
                .wait();
            expect_same_bits(y, ws, "host path, first output");
            expect_same_bits(z, wc, "host path, second output");
            return;
        } else if constexpr (NI == 1)
            api(q, std::int64_t(kCount), args[0].data(), y.data(), std::vector<sycl::event>{}, accuracy_mode(acc)).wait();
        else
            api(q, std::int64_t(kCount), args[0].data(), args[1].data(), y.data(), std::vector<sycl::event>{},
                accuracy_mode(acc))
                .wait();
        expect_same_bits(y, want.y, "host path", several_nans(args));
    }
};

#define CONTRACT_CLASSIC_LETTER(f, t, Tin, Tout, CTin, CTout, lin, inc) host.classic_letters.push_back(#t);
#define CONTRACT_HOST_OFFER(f, t, acc, feature, bits)                                             \
    host.offer(#f, #t, #acc, &detail::gpu::zanth::scalar::f##_##t##_##acc##_##feature,              \
               [](auto&&... a) { return vm::f(std::forward<decltype(a)>(a)...); });
#define CONTRACT_HOST_OF(f, F, kind)                                                             \
    {                                                                                            \
        host_check host;                                                                         \
        CRUX_VM_##F##_CLASSIC(CONTRACT_CLASSIC_LETTER) CRUX_VM_##F##_KERNELS(CONTRACT_HOST_OFFER) \
        EXPECT_EQ(host.seen.size(), 3 * host.letters_with_kernels.size()) << #f;                 \
    }

TEST(FunctionContract, HostPathGivesTheFunctorsBits) { CRUX_CONTRACT_FUNCTIONS(CONTRACT_HOST_OF) }

// ---- internal operations ----------------------------------------------------
// One GPU entry per element letter (every accuracy); its host path runs the
// operation's own loops, which give the functor's bits.

#define CONTRACT_OPERATION_KERNEL(f, t, T, CT) \
    check_kernel_of(#f "_" #t, &detail::gpu::zanth::f##_##t, &detail::gpu::zanth::scalar::f##_##t, seed++);
#define CONTRACT_OPERATION_KERNELS_OF(f, F, kind) CRUX_VM_##F##_OPS(CONTRACT_OPERATION_KERNEL)

TEST(OperationContract, EveryGpuLauncherGivesTheFunctorsBits) {
    unsigned seed = 900;
    CRUX_CONTRACT_OPERATIONS(CONTRACT_OPERATION_KERNELS_OF)
}

template <typename Fn, typename Api>
void check_operation_host(const std::string& name, Fn functor, Api api, unsigned seed) {
    using Tin = typename functor_types<Fn>::in;
    using Tout = typename functor_types<Fn>::out;
    constexpr int NI = inputs_of(Fn{});
    static_assert(NI == 3);
    const auto args = arguments<Tin, NI>(kCount, seed);
    const expected<Tout> want = run_functor<Tin, Tout, NI>(as_call(functor), args);
    sycl::queue q = vm_test::cpu_queue();
    for (const char* acc : {"ep", "la", "ha"}) {
        SCOPED_TRACE(name + " " + acc + " on the host path");
        std::vector<Tout> y(kCount);
        vm::clear_status(q);
        api(q, std::int64_t(kCount), args[0].data(), args[1].data(), args[2].data(), y.data(),
            std::vector<sycl::event>{}, accuracy_mode(acc) | mode::global_status_report)
            .wait();
        expect_same_bits(y, want.y, "host path", several_nans(args));
        // The host loops record nothing.
        EXPECT_EQ(vm::get_status(q), status::success);
    }
}

#define CONTRACT_OPERATION_HOST(f, t, T, CT)                                                   \
    check_operation_host(#f "_" #t, &detail::gpu::zanth::scalar::f##_##t,                       \
                         [](auto&&... a) { return detail::f(std::forward<decltype(a)>(a)...); }, seed++);
#define CONTRACT_OPERATION_HOST_OF(f, F, kind) CRUX_VM_##F##_OPS(CONTRACT_OPERATION_HOST)

TEST(OperationContract, HostPathGivesTheFunctorsBits) {
    unsigned seed = 950;
    CRUX_CONTRACT_OPERATIONS(CONTRACT_OPERATION_HOST_OF)
}

} // namespace
