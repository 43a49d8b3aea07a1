// Edge tables of two-input functions: pairs of operands given by their bits,
// run through the host functors and the public span-with-slices overload on
// a CPU queue and on an emulated GPU at every accuracy; the results and the
// per-element statuses must be the functor's everywhere (a NaN may be any
// NaN).  Half runs its fp32cast kernels on the CPU queue; float, double and
// complex take the host classic path there.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <veld/crux/vm.hpp>

#include "common/emulated_devices.hpp"

namespace v21_edges {

namespace vm = veld::crux::vm;
namespace detail = vm::detail;
using mode = vm::enums::mode;
using status = vm::enums::status;

template <class T>
using functor = int (*)(const T*, const T*, T*);

template <class T>
using overload = sycl::event (*)(sycl::queue&, sycl::span<const T>, veld::crux::slice, sycl::span<const T>,
                                 veld::crux::slice, sycl::span<T>, veld::crux::slice,
                                 const std::vector<sycl::event>&, mode, const detail::error_handler<T>&);

template <class T>
bool is_nan(const T& v) {
  if constexpr (std::is_same_v<T, sycl::half>) {
    return std::isnan(static_cast<float>(v));
  } else {
    return std::isnan(v);
  }
}
template <class T>
std::uint64_t bits_of(T v) {
  std::uint64_t u = 0;
  std::memcpy(&u, &v, sizeof(T));
  return u;
}

// Element-wise comparison of one real part.
template <class R>
::testing::AssertionResult same_part(R got, R want) {
  if (is_nan(want) && is_nan(got)) return ::testing::AssertionSuccess();
  if (bits_of(got) == bits_of(want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << std::hexfloat << static_cast<double>(static_cast<float>(got)) << " (0x"
                                       << std::hex << bits_of(got) << ") want "
                                       << static_cast<double>(static_cast<float>(want)) << " (0x" << bits_of(want)
                                       << ")";
}
template <>
inline ::testing::AssertionResult same_part<double>(double got, double want) {
  if (std::isnan(want) && std::isnan(got)) return ::testing::AssertionSuccess();
  if (bits_of(got) == bits_of(want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << std::hexfloat << got << " want " << want;
}

template <class T>
::testing::AssertionResult same_value(const T& got, const T& want) {
  return same_part(got, want);
}
template <class R>
::testing::AssertionResult same_value(const std::complex<R>& got, const std::complex<R>& want) {
  auto re = same_part(got.real(), want.real());
  if (!re) return re << " (real part)";
  auto im = same_part(got.imag(), want.imag());
  if (!im) return im << " (imaginary part)";
  return ::testing::AssertionSuccess();
}

// One function and element type: operand pairs and the functors per accuracy.
template <class T>
struct Table {
  std::string name;
  overload<T> call;
  std::vector<std::pair<T, T>> pairs;
  functor<T> ep, la, ha;
  functor<T> gpu_ha = nullptr;  // ha on the GPU, where it differs (table-free variants)
};

template <class T>
void run_everywhere(const Table<T>& t) {
  sycl::queue gpu = vm_test::pyxis_queue(), cpu = vm_test::cpu_queue();
  std::vector<T> a, b;
  for (const auto& p : t.pairs) {
    a.push_back(p.first);
    b.push_back(p.second);
  }
  const std::int64_t n = static_cast<std::int64_t>(a.size());
  struct Acc {
    mode m;
    functor<T> f;
    const char* name;
  };
  for (const Acc& acc : {Acc{mode::ep, t.ep, "ep"}, Acc{mode::la, t.la, "la"}, Acc{mode::ha, t.ha, "ha"}}) {
    for (sycl::queue* q : {&gpu, &cpu}) {
      const functor<T> f = (q == &gpu && acc.m == mode::ha && t.gpu_ha) ? t.gpu_ha : acc.f;
      std::vector<T> want(a.size());
      std::vector<status> want_st(a.size());
      for (std::size_t i = 0; i < a.size(); ++i) want_st[i] = status(f(&a[i], &b[i], &want[i]));
      std::vector<T> y(a.size());
      std::vector<status> st(a.size(), status(0));
      const mode m = acc.m;
      t.call(*q, sycl::span<const T>(a.data(), a.size()), veld::crux::slice{0, n, 1},
             sycl::span<const T>(b.data(), b.size()), veld::crux::slice{0, n, 1}, sycl::span<T>(y.data(), y.size()),
             veld::crux::slice{0, n, 1}, {}, m, detail::error_handler<T>(st.data(), n))
          .wait();
      for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_TRUE(same_value(y[i], want[i]))
            << t.name << " " << acc.name << (q == &gpu ? " gpu" : " cpu") << " pair " << i;
        EXPECT_EQ(st[i], want_st[i]) << t.name << " " << acc.name << (q == &gpu ? " gpu" : " cpu") << " pair " << i;
      }
    }
  }
}

}  // namespace v21_edges
