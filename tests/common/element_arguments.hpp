// Arguments per element type (the special values, then random ones) and
// bit-exact comparison of result vectors; shared by the function contract
// and the functions' own tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <sycl/sycl.hpp>

#include "common/emulated_devices.hpp"

namespace vm_test {

template <typename T>
bool same_bits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// got[i] and want[i] have the same bit patterns for every i.
template <typename T>
void expect_same_bits(const std::vector<T>& got, const std::vector<T>& want, const std::vector<T>& args,
                      const char* what) {
    ASSERT_EQ(got.size(), want.size());
    int reported = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (same_bits(got[i], want[i])) continue;
        ADD_FAILURE() << what << ": element " << i << " argument bits " << std::hex << low_bits(args[i]) << " got "
                      << low_bits(got[i]) << " want " << low_bits(want[i]);
        if (++reported == 5) return;
    }
}

// Arguments: the special values of a real type, then log-uniform magnitudes
// of both signs.  `count` is a multiple of 4.
template <typename R>
std::vector<R> real_args(std::size_t count, unsigned seed) {
    using L = std::numeric_limits<R>;
    std::vector<R> v{R(0),      -R(0),         R(1),        R(-1),       L::infinity(), -L::infinity(),
                     L::quiet_NaN(), -L::quiet_NaN(), L::signaling_NaN(), L::denorm_min(), L::min(), L::max(),
                     R(0.5),    R(2),          R(0.75),     R(1.5)};
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> e(-30.0, 30.0), u(-800.0, 800.0);
    while (v.size() < count) {
        if (v.size() % 3 == 0) {
            v.push_back(static_cast<R>(u(gen)));  // every range of the exponential
        } else {
            const double m = std::exp(e(gen));
            v.push_back(static_cast<R>(v.size() % 7 == 0 ? -m : m));
        }
    }
    v.resize(count);
    return v;
}

template <typename T>
struct args_of {
    static std::vector<T> get(std::size_t count, unsigned seed) { return real_args<T>(count, seed); }
};
template <>
struct args_of<sycl::half> {
    static std::vector<sycl::half> get(std::size_t count, unsigned seed) {
        std::vector<sycl::half> v;
        std::mt19937 gen(seed);
        // Every class of half pattern, then random patterns.
        for (std::uint16_t u : {0x0000, 0x8000, 0x3C00, 0xBC00, 0x7C00, 0xFC00, 0x7E00, 0x7D00, 0x0001, 0x03FF, 0x0400,
                                0x7BFF, 0x3800, 0x4000, 0x4170, 0x3E00})
            v.push_back(sycl::bit_cast<sycl::half>(u));
        while (v.size() < count) v.push_back(sycl::bit_cast<sycl::half>(static_cast<std::uint16_t>(gen())));
        v.resize(count);
        return v;
    }
};
template <typename R>
struct args_of<std::complex<R>> {
    static std::vector<std::complex<R>> get(std::size_t count, unsigned seed) {
        const std::vector<R> re = real_args<R>(count, seed), im = real_args<R>(count, seed + 1);
        std::vector<std::complex<R>> v;
        // Every pair of the special values, then random pairs.
        for (std::size_t i = 0; i < 16 && v.size() < count; ++i)
            for (std::size_t j = 0; j < 16 && v.size() < count; ++j) v.emplace_back(re[i], im[j]);
        for (std::size_t i = 16; v.size() < count; ++i) v.emplace_back(re[i % count], im[(i * 7) % count]);
        return v;
    }
};

} // namespace vm_test
