// What every function of a kind must do, checked for every function the
// descriptors list (contract_functions.hpp, generated): helpers shared by
// the contract's test files.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <complex>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include "contract_functions.hpp"
#include "records/kinds.hpp"

#include "common/emulated_devices.hpp"
#include "common/element_arguments.hpp"

namespace contract {

namespace vm = veld::crux::vm;
namespace detail = vm::detail;
using mode = vm::enums::mode;
using status = vm::enums::status;
using flags = detail::enums::dispatch_flags;
using entry_fn = sycl::event (*)(const detail::input::vxx&, detail::TuningInfo);

// The record leaves of a kind with NI inputs.
template <int NI>
using kind_of = std::conditional_t<NI == 1, detail::kinds::v11,
                                   std::conditional_t<NI == 2, detail::kinds::v21, detail::kinds::v31>>;

template <typename T>
bool same_bits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The real parts of a value: one, or two for a complex value.
template <typename T>
std::vector<double> parts_of(const T& x) {
    if constexpr (std::is_same_v<T, std::complex<float>> || std::is_same_v<T, std::complex<double>>)
        return {double(x.real()), double(x.imag())};
    else
        return {double(x)};
}
template <typename T>
int nan_parts(const T& x) {
    int k = 0;
    for (double p : parts_of(x)) k += p != p;
    return k;
}

// Equal bits, part by part; where `free_nan` is set a NaN part matches any
// NaN part: an IEEE operation on two NaNs may return either one's payload
// and sign, and the compiler may order commutative operands either way.
template <typename T>
bool same_result(const T& got, const T& want, bool free_nan) {
    if (same_bits(got, want)) return true;
    if (!free_nan) return false;
    const auto g = parts_of(got), w = parts_of(want);
    const std::size_t part = sizeof(T) / g.size();
    for (std::size_t k = 0; k < g.size(); ++k) {
        const bool both_nan = g[k] != g[k] && w[k] != w[k];
        if (!both_nan && std::memcmp(reinterpret_cast<const char*>(&got) + k * part,
                                     reinterpret_cast<const char*>(&want) + k * part, part) != 0)
            return false;
    }
    return true;
}

// got[i] is want[i] for every i (see same_result); the first few
// differences are named.
template <typename T>
void expect_same_bits(const std::vector<T>& got, const std::vector<T>& want, const std::string& what,
                      const std::vector<bool>& free_nan = {}) {
    ASSERT_EQ(got.size(), want.size()) << what;
    int reported = 0;
    for (std::size_t i = 0; i < got.size() && reported < 5; ++i) {
        if (same_result(got[i], want[i], i < free_nan.size() && free_nan[i])) continue;
        ADD_FAILURE() << what << ": element " << i << " got " << std::hex << vm_test::low_bits(got[i]) << " want "
                      << vm_test::low_bits(want[i]);
        ++reported;
    }
}

// Functions whose kernels give their functors' NaNs exactly, also where an
// element's arguments hold several NaN parts: the contract compares their
// kernel results bit for bit everywhere.
inline bool exact_nans(const std::string& f) { return f == "exp" || f == "ln"; }

// Where the arguments of an element hold two or more NaN parts.
template <typename T, std::size_t NI>
std::vector<bool> several_nans(const std::array<std::vector<T>, NI>& args) {
    std::vector<bool> v(args[0].size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        int k = 0;
        for (std::size_t j = 0; j < NI; ++j) k += nan_parts(args[j][i]);
        v[i] = k >= 2;
    }
    return v;
}

// NI argument vectors of `count` elements: special values, then random ones.
template <typename T, int NI>
std::array<std::vector<T>, NI> arguments(std::size_t count, unsigned seed) {
    std::array<std::vector<T>, NI> a;
    for (int i = 0; i < NI; ++i) a[i] = vm_test::args_of<T>::get(count, seed + 7u * unsigned(i));
    return a;
}

// A scalar functor of one or two inputs as a call over an array of inputs.
template <typename Tin, typename Tout>
auto as_call(int (*fn)(const Tin*, Tout*)) {
    return [fn](const std::array<const Tin*, 1>& a, Tout* y) { return fn(a[0], y); };
}
template <typename Tin, typename Tout>
auto as_call(int (*fn)(const Tin*, const Tin*, Tout*)) {
    return [fn](const std::array<const Tin*, 2>& a, Tout* y) { return fn(a[0], a[1], y); };
}
template <typename Tin, typename Tout>
auto as_call(int (*fn)(const Tin*, const Tin*, const Tin*, Tout*)) {
    return [fn](const std::array<const Tin*, 3>& a, Tout* y) { return fn(a[0], a[1], a[2], y); };
}
template <typename Tin, typename Tout>
constexpr int inputs_of(int (*)(const Tin*, Tout*)) { return 1; }
template <typename Tin, typename Tout>
constexpr int inputs_of(int (*)(const Tin*, const Tin*, Tout*)) { return 2; }
template <typename Tin, typename Tout>
constexpr int inputs_of(int (*)(const Tin*, const Tin*, const Tin*, Tout*)) { return 3; }
template <typename T>
constexpr int inputs_of(int (*)(const T*, T*, T*)) { return 1; }

template <typename Fn>
struct functor_types;
template <typename Tin, typename Tout>
struct functor_types<int (*)(const Tin*, Tout*)> {
    using in = Tin;
    using out = Tout;
};
template <typename Tin, typename Tout>
struct functor_types<int (*)(const Tin*, const Tin*, Tout*)> {
    using in = Tin;
    using out = Tout;
};
template <typename Tin, typename Tout>
struct functor_types<int (*)(const Tin*, const Tin*, const Tin*, Tout*)> {
    using in = Tin;
    using out = Tout;
};
template <typename Tin, typename Tout>
struct functor_types<int (*)(const Tin*, Tout*) noexcept> : functor_types<int (*)(const Tin*, Tout*)> {};
template <typename Tin, typename Tout>
struct functor_types<int (*)(const Tin*, const Tin*, Tout*) noexcept>
    : functor_types<int (*)(const Tin*, const Tin*, Tout*)> {};

// A functor of one input and two outputs (kind v12).
template <typename T>
struct functor_types<int (*)(const T*, T*, T*)> {
    using in = T;
    using out = T;
};
template <typename T>
struct functor_types<int (*)(const T*, T*, T*) noexcept> : functor_types<int (*)(const T*, T*, T*)> {};

// Results and statuses of a functor over argument vectors.
template <typename Tout>
struct expected {
    std::vector<Tout> y;
    std::vector<int> st;
};
template <typename Tin, typename Tout, int NI, typename Call>
expected<Tout> run_functor(Call call, const std::array<std::vector<Tin>, NI>& args) {
    const std::size_t n = args[0].size();
    expected<Tout> e{std::vector<Tout>(n), std::vector<int>(n)};
    for (std::size_t i = 0; i < n; ++i) {
        std::array<const Tin*, NI> a;
        for (int k = 0; k < NI; ++k) a[k] = &args[k][i];
        e.st[i] = call(a, &e.y[i]);
    }
    return e;
}

} // namespace contract
