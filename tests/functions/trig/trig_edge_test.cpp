// The cosine's and the sine's edge cases as one table per function and
// element type, run through the host functors,
// a CPU queue (host classic path; half by its kernels in cyclic slice mode)
// and an emulated GPU (kernels), every accuracy: the same bits and statuses
// everywhere.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <veld/crux/vm.hpp>

#include "common/emulated_devices.hpp"
#include "common/vm_names.hpp"
#include "functions/cos/scalar/cos_scalar.hpp"
#include "functions/sin/scalar/sin_scalar.hpp"

namespace {

using namespace vm_test::names;

template <class T>
using functor = int (*)(const T*, T*);

template <class T>
using overload = sycl::event (*)(sycl::queue&, sycl::span<const T>, veld::crux::slice, sycl::span<T>,
                                 veld::crux::slice, const std::vector<sycl::event>&, mode,
                                 const detail::error_handler<T>&);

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

// One function and element type: its edge inputs and the functors per accuracy.
template <class T>
struct Table {
  const char* name;
  overload<T> call;
  std::vector<std::uint64_t> inputs;
  functor<T> ep, la, ha;
};

template <class T>
void run_everywhere(const Table<T>& t) {
  sycl::queue gpu = vm_test::pyxis_queue(), cpu = vm_test::cpu_queue();
  const bool half = sizeof(T) == 2;
  std::vector<T> in;
  for (std::uint64_t u : t.inputs) in.push_back(from_bits<T>(u));
  const std::int64_t n = static_cast<std::int64_t>(in.size());
  struct Acc {
    mode m;
    functor<T> f;
  };
  for (const Acc& a : {Acc{mode::ep, t.ep}, Acc{mode::la, t.la}, Acc{mode::ha, t.ha}}) {
    std::vector<T> want(in.size());
    std::vector<status> want_st(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) want_st[i] = status(a.f(&in[i], &want[i]));
    for (sycl::queue* q : {&gpu, &cpu}) {
      std::vector<T> y(in.size());
      std::vector<status> st(in.size(), status(0));
      // Slices over the whole arrays; cyclic mode on the CPU queue reaches the half kernels.
      const mode m = a.m | (half && q == &cpu ? mode::slice_cyclic : mode::not_defined);
      t.call(*q, sycl::span<const T>(in.data(), in.size()), veld::crux::slice{0, n, 1},
             sycl::span<T>(y.data(), y.size()), veld::crux::slice{0, n, 1}, {}, m,
             detail::error_handler<T>(st.data(), n))
          .wait();
      for (std::size_t i = 0; i < in.size(); ++i) {
        const bool nan = std::isnan(static_cast<double>(static_cast<float>(want[i])));
        if (nan) {
          EXPECT_TRUE(std::isnan(static_cast<double>(static_cast<float>(y[i])))) << t.name << " " << i;
        } else {
          EXPECT_EQ(to_bits(y[i]), to_bits(want[i]))
              << t.name << (q == &gpu ? " gpu" : " cpu") << " acc " << std::hex << static_cast<std::uint32_t>(a.m)
              << " x=0x" << t.inputs[i];
        }
        EXPECT_EQ(st[i], want_st[i]) << t.name << (q == &gpu ? " gpu" : " cpu") << std::hex << " x=0x" << t.inputs[i];
      }
    }
  }
}

template <class T>
sycl::event cos_call(sycl::queue& q, sycl::span<const T> a, veld::crux::slice sa, sycl::span<T> y,
                     veld::crux::slice sy, const std::vector<sycl::event>& d, mode m,
                     const detail::error_handler<T>& eh) {
  return vm::cos(q, a, sa, y, sy, d, m, eh);
}

template <class T>
sycl::event sin_call(sycl::queue& q, sycl::span<const T> a, veld::crux::slice sa, sycl::span<T> y,
                     veld::crux::slice sy, const std::vector<sycl::event>& d, mode m,
                     const detail::error_handler<T>& eh) {
  return vm::sin(q, a, sa, y, sy, d, m, eh);
}

const std::vector<std::uint64_t> kHalfEdges = {
    0x0000, 0x8000, 0x0001, 0x3C00, 0xBC00, 0x3C01, 0x3E48, 0x4248, 0x4BD9, 0x4BDA, 0xCBDA, 0x4D00, 0x52AC,
    0x52AD, 0xD2AD, 0x598C, 0xD98C, 0x5D8C, 0x6029, 0x658C, 0x70E2, 0x70E3, 0xF0E3, 0x7BFF, 0xFBFF, 0x7C00,
    0xFC00, 0x7E00};
const std::vector<std::uint64_t> kFloatEdges = {
    0x00000000, 0x80000000, 0x00000001, 0x337fffff, 0x322bcc77, 0x397fffff, 0x39800000, 0x3f800000,
    0x461c4000, 0x461c4001, 0xc61c4001, 0x49000000, 0x49000001, 0x49ffffff, 0x4a000000, 0x6f79be45,
    0xef79be45, 0x7f7fffff, 0x7f800000, 0xff800000, 0x7fc00000};
const std::vector<std::uint64_t> kDoubleEdges = {
    0x0000000000000000, 0x8000000000000000, 0x0000000000000001, 0x3ca0000000000000, 0x3ca0000000000001,
    0x3fe0000000000000, 0x3ff921fb54442d18, 0x400921fb54442d18, 0x412fffffffffffff, 0x4130000000000000,
    0x4160000000000000, 0x416000003243f6a9, 0x416000003243f6aa, 0x4170000000000000, 0x4170000000000001,
    0x41cfffffffffffff, 0x41d0000000000000, 0x44e0f4b4ddf3b1f0 /* about 6.2e23 */, 0x7c4f5e96c2f1d9bf,
    0x7fefffffffffffff, 0xffefffffffffffff, 0x7ff0000000000000, 0xfff0000000000000, 0x7ff8000000000000};

TEST(CosEdges, HalfFloatDoubleEverywhere) {
  run_everywhere(Table<sycl::half>{"cos h", &cos_call<sycl::half>, kHalfEdges, scalar::cos_h_ep_gen,
                                   scalar::cos_h_la_gen, scalar::cos_h_ha_gen});
  run_everywhere(Table<float>{"cos s", &cos_call<float>, kFloatEdges, scalar::cos_s_ep_gen, scalar::cos_s_la_gen,
                              scalar::cos_s_ha_fp64only});
  run_everywhere(Table<double>{"cos d", &cos_call<double>, kDoubleEdges, scalar::cos_d_ep_gen,
                               scalar::cos_d_la_gen, scalar::cos_d_ha_gen});
}

// The same edges serve the sine: its half threshold (0x52AC), the float la
// bound and the double reduction boundaries are among them.
TEST(SinEdges, HalfFloatDoubleEverywhere) {
  run_everywhere(Table<sycl::half>{"sin h", &sin_call<sycl::half>, kHalfEdges, scalar::sin_h_ep_gen,
                                   scalar::sin_h_la_gen, scalar::sin_h_ha_gen});
  run_everywhere(Table<float>{"sin s", &sin_call<float>, kFloatEdges, scalar::sin_s_ep_gen, scalar::sin_s_la_gen,
                              scalar::sin_s_ha_fp64only});
  run_everywhere(Table<double>{"sin d", &sin_call<double>, kDoubleEdges, scalar::sin_d_ep_gen,
                               scalar::sin_d_la_gen, scalar::sin_d_ha_gen});
}

}  // namespace
