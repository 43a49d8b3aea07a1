// Edge cases of a one-input function as a table of facts: argument bits in,
// result bits and status out, per accuracy.  Each row is checked on the
// exported host functors, and the whole table through the public span
// overloads with slices on a CPU queue (host classic path; half by its
// kernels) and on an emulated GPU (kernels), with a per-element status array,
// where every result and status must equal the functor's.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <veld/crux/vm.hpp>

#include "common/emulated_devices.hpp"

namespace edge_table {

namespace vm = veld::crux::vm;
using mode = vm::enums::mode;
using status = vm::enums::status;

template <class T>
using functor = int (*)(const T*, T*);

template <class T>
using overload = sycl::event (*)(sycl::queue&, sycl::span<const T>, veld::crux::slice, sycl::span<T>,
                                 veld::crux::slice, const std::vector<sycl::event>&, mode,
                                 const vm::detail::error_handler<T>&);

template <class T>
T from_bits(std::uint64_t u) {
  T v;
  std::memcpy(&v, &u, sizeof(T));
  return v;
}
template <class T>
std::uint64_t to_bits(T v) {
  std::uint64_t u = 0;
  std::memcpy(&u, &v, sizeof(T));
  return u;
}
template <class T>
bool is_nan(T v) {
  return std::isnan(static_cast<double>(static_cast<float>(v)));
}

inline constexpr std::uint64_t kAnyNaN = ~std::uint64_t{0};

// One row: the argument, and the result and status at ep, la and ha
// (kAnyNaN: any NaN).
struct Row {
  std::uint64_t x;
  std::uint64_t ep, la, ha;
  int st_ep, st_la, st_ha;
};

template <class T>
struct Functors {
  functor<T> ep, la, ha;
};

template <class T>
void expect_rows(const char* name, const Functors<T>& f, const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    const T x = from_bits<T>(r.x);
    struct Acc {
      const char* acc;
      functor<T> fn;
      std::uint64_t want;
      int st;
    };
    for (const Acc& a : {Acc{"ep", f.ep, r.ep, r.st_ep}, Acc{"la", f.la, r.la, r.st_la}, Acc{"ha", f.ha, r.ha, r.st_ha}}) {
      T y{};
      const int st = a.fn(&x, &y);
      if (a.want == kAnyNaN)
        EXPECT_TRUE(is_nan(y)) << name << " " << a.acc << std::hex << " x=0x" << r.x;
      else
        EXPECT_EQ(to_bits(y), a.want) << name << " " << a.acc << std::hex << " x=0x" << r.x;
      EXPECT_EQ(st, a.st) << name << " " << a.acc << std::hex << " x=0x" << r.x;
    }
  }
}

// The rows' arguments through the public overload on a CPU queue and an
// emulated GPU, every accuracy, against the functors.
template <class T>
void expect_everywhere(const char* name, overload<T> call, const Functors<T>& f, const std::vector<Row>& rows) {
  sycl::queue gpu = vm_test::pyxis_queue(), cpu = vm_test::cpu_queue();
  std::vector<T> in;
  for (const Row& r : rows) in.push_back(from_bits<T>(r.x));
  const std::int64_t n = static_cast<std::int64_t>(in.size());
  struct Acc {
    mode m;
    functor<T> fn;
  };
  for (const Acc& a : {Acc{mode::ep, f.ep}, Acc{mode::la, f.la}, Acc{mode::ha, f.ha}}) {
    std::vector<T> want(in.size());
    std::vector<status> want_st(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) want_st[i] = status(a.fn(&in[i], &want[i]));
    for (sycl::queue* q : {&gpu, &cpu}) {
      const char* where = q == &gpu ? " gpu" : " cpu";
      std::vector<T> y(in.size());
      std::vector<status> st(in.size(), status(0));
      call(*q, sycl::span<const T>(in.data(), in.size()), veld::crux::slice{0, n, 1},
           sycl::span<T>(y.data(), y.size()), veld::crux::slice{0, n, 1}, {}, a.m,
           vm::detail::error_handler<T>(st.data(), n))
          .wait();
      for (std::size_t i = 0; i < in.size(); ++i) {
        if (is_nan(want[i]))
          EXPECT_TRUE(is_nan(y[i])) << name << where << std::hex << " x=0x" << rows[i].x;
        else
          EXPECT_EQ(to_bits(y[i]), to_bits(want[i]))
              << name << where << " mode 0x" << std::hex << static_cast<std::uint32_t>(a.m) << " x=0x" << rows[i].x;
        EXPECT_EQ(st[i], want_st[i]) << name << where << std::hex << " x=0x" << rows[i].x;
      }
    }
  }
}

}  // namespace edge_table
