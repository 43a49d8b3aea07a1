// The GPU launch paths on an emulated GPU of the maker (tuning row pyxis:
// unroll 4 for float, 2 for double): the fast path, the USM-strided path
// (status handling, forced by an enabled handler), and exp through both.
#include <benchmark/benchmark.h>

#include <complex>
#include <vector>

#include <crux_host_sycl/config.hpp>
#include <sycl/sycl.hpp>
#include <veld/crux/vm.hpp>

namespace {

namespace vm = veld::crux::vm;

sycl::queue& gpu() {
    static sycl::queue q = [] {
        crux_host_sycl::device_config c;
        c.vendor_id = 0x8086;
        c.device_id = 0xE211;
        crux_host_sycl::set_emulated_devices({c});
        return sycl::queue(sycl::device::get_devices(sycl::info::device_type::gpu).at(0));
    }();
    return q;
}

template <typename Tin, typename Tout, bool Handler, typename Call>
void run(benchmark::State& state, Call call) {
    sycl::queue& q = gpu();
    const std::size_t n = state.range(0);
    Tin* a = sycl::malloc_device<Tin>(n, q);
    Tout* y = sycl::malloc_device<Tout>(n, q);
    q.fill(a, Tin(0.5f), n).wait();
    vm::enums::status* st = sycl::malloc_device<vm::enums::status>(1, q);
    for (auto _ : state) {
        if constexpr (Handler) call(q, n, a, y, vm::detail::error_handler<Tout>(st, 1)).wait();
        else call(q, n, a, y).wait();
    }
    state.SetItemsProcessed(state.iterations() * n);
    sycl::free(a, q);
    sycl::free(y, q);
    sycl::free(st, q);
}

void abs_float_fast(benchmark::State& s) {
    run<float, float, false>(s, [](sycl::queue& q, std::size_t n, float* a, float* y) { return vm::abs(q, n, a, y); });
}
void abs_double_fast(benchmark::State& s) {
    run<double, double, false>(s, [](sycl::queue& q, std::size_t n, double* a, double* y) { return vm::abs(q, n, a, y); });
}
void abs_complex_double_fast(benchmark::State& s) {
    run<std::complex<double>, double, false>(
        s, [](sycl::queue& q, std::size_t n, std::complex<double>* a, double* y) { return vm::abs(q, n, a, y); });
}
void exp_float_fast(benchmark::State& s) {
    run<float, float, false>(s, [](sycl::queue& q, std::size_t n, float* a, float* y) { return vm::exp(q, n, a, y); });
}
void exp_float_strided(benchmark::State& s) {
    run<float, float, true>(s, [](sycl::queue& q, std::size_t n, float* a, float* y, auto eh) {
        return vm::exp(q, n, a, y, {}, vm::enums::mode::not_defined, eh);
    });
}

BENCHMARK(abs_float_fast)->Arg(1 << 20)->UseRealTime();
BENCHMARK(abs_double_fast)->Arg(1 << 20)->UseRealTime();
BENCHMARK(abs_complex_double_fast)->Arg(1 << 20)->UseRealTime();
BENCHMARK(exp_float_fast)->Arg(1 << 20)->UseRealTime();
BENCHMARK(exp_float_strided)->Arg(1 << 20)->UseRealTime();

} // namespace
