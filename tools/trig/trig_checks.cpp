// Checks of the sine's and cosine's scalar methods that run outside CI.
//
//   trig_checks shift-range   every float that reaches the large-argument
//                             path (biased exponent 115..254, both signs):
//                             the normalisation count n of the sine's and the
//                             cosine's reduction, its range and histogram
//                             (the method needs 1..30).
//   trig_checks specials      every functor over the special, boundary and
//                             largest arguments of each path; built with
//                             -fsanitize=undefined and no recovery, so any
//                             undefined operation stops the run.
// Build: cmake --build build --target crux_trig_checks crux_trig_checks_ubsan
#include <algorithm>
#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "functions/cos/scalar/cos_bodies.hpp"
#include "functions/sin/scalar/sin_bodies.hpp"
#include "functions/trig/trig_s_large.hpp"

namespace scalar = veld::crux::vm::detail::gpu::zanth::scalar;
namespace large = scalar::trig_s_large;

namespace {

int shift_range() {
  const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::array<uint64_t, 160>> hist(workers);
  std::vector<std::thread> pool;
  const uint32_t first = 115u << 23, last = (255u << 23) - 1;  // exponents 115..254, sign added below
  for (unsigned w = 0; w < workers; ++w) {
    pool.emplace_back([&, w] {
      hist[w].fill(0);
      for (uint64_t u = first + w; u <= last; u += workers) {
        const uint32_t ix = static_cast<uint32_t>(u);
        const uint64_t t = large::turn_fraction(ix);  // the sign does not enter t
        const uint32_t n_sin = large::normalisation_count(static_cast<uint32_t>(t >> 32));
        const uint32_t n_cos = large::normalisation_count(static_cast<uint32_t>((t + 0x4000000000000000ull) >> 32));
        ++hist[w][std::min(n_sin, 159u)];
        ++hist[w][std::min(n_cos, 159u)];
      }
    });
  }
  for (auto& t : pool) t.join();
  std::array<uint64_t, 160> all{};
  for (auto& h : hist)
    for (int i = 0; i < 160; ++i) all[i] += h[i];
  uint32_t lo = 159, hi = 0;
  uint64_t total = 0;
  for (uint32_t i = 0; i < 160; ++i) {
    if (!all[i]) continue;
    lo = std::min(lo, i);
    hi = std::max(hi, i);
    total += all[i];
  }
  std::printf("floats with biased exponent 115..254: %" PRIu32 " (each sign; the sign does not enter the reduction)\n",
              last - first + 1);
  std::printf("reductions counted (sine and cosine): %" PRIu64 "\n", total);
  std::printf("normalisation count n: min %u, max %u\n", lo, hi);
  for (uint32_t i = lo; i <= hi; ++i)
    if (all[i]) std::printf("  n = %2u: %" PRIu64 "\n", i, all[i]);
  return lo >= 1 && hi <= 30 ? 0 : 1;
}

template <class T>
using functor = int (*)(const T*, T*);

template <class T, std::size_t N>
int run_all(const char* what, const functor<T> (&fs)[N], const std::vector<T>& args) {
  int count = 0;
  for (functor<T> f : fs) {
    for (const T& x : args) {
      T y, z = x;
      f(&x, &y);
      f(&z, &z);
      ++count;
    }
  }
  std::printf("%s: %d calls\n", what, count);
  return count;
}

template <class U, class T>
T from(U u) {
  T v;
  std::memcpy(&v, &u, sizeof v);
  return v;
}

int specials() {
  using half = sycl::half;
  std::vector<half> h;
  for (uint16_t u : {0x0000, 0x0001, 0x03FF, 0x0400, 0x3C00, 0x3E48, 0x4248, 0x4BD9, 0x4BDA, 0x52AC, 0x52AD,
                     0x70E2, 0x70E3, 0x7BFE, 0x7BFF, 0x7C00, 0x7C01, 0x7E00, 0x7FFF}) {
    h.push_back(from<uint16_t, half>(u));
    h.push_back(from<uint16_t, half>(static_cast<uint16_t>(u | 0x8000)));
  }
  std::vector<float> s;
  for (uint32_t u : {0x00000000u, 0x00000001u, 0x007FFFFFu, 0x00800000u, 0x337FFFFFu, 0x33800000u, 0x397FFFFFu,
                     0x39800000u, 0x3F800000u, 0x461C4000u, 0x461C4001u, 0x49000000u, 0x49000001u, 0x49FFFFFFu,
                     0x4A000000u, 0x4A800000u, 0x4B000000u, 0x5F000000u, 0x6F79BE45u, 0x7E000000u, 0x7F000000u,
                     0x7F7FFFFFu, 0x7F800000u, 0x7F800001u, 0x7FC00000u, 0x7FFFFFFFu}) {
    s.push_back(from<uint32_t, float>(u));
    s.push_back(from<uint32_t, float>(u | 0x80000000u));
  }
  // Every biased exponent of the large path, with the smallest and largest significand.
  for (uint32_t e = 115; e < 255; ++e)
    for (uint32_t m : {0u, 0x7FFFFFu}) s.push_back(from<uint32_t, float>(e << 23 | m));
  std::vector<double> d;
  for (uint64_t u : {0x0000000000000000ull, 0x0000000000000001ull, 0x000FFFFFFFFFFFFFull, 0x0010000000000000ull,
                     0x3CA0000000000000ull, 0x3CA0000000000001ull, 0x3FF921FB54442D18ull, 0x400921FB54442D18ull,
                     0x412FFFFFFFFFFFFFull, 0x4130000000000000ull, 0x4160000000000000ull, 0x416000003243F6A9ull,
                     0x416000003243F6AAull, 0x4170000000000000ull, 0x4170000000000001ull, 0x41CFFFFFFFFFFFFFull,
                     0x41D0000000000000ull, 0x7FEFFFFFFFFFFFFFull, 0x7FF0000000000000ull, 0x7FF0000000000001ull,
                     0x7FF8000000000000ull, 0x7FFFFFFFFFFFFFFFull}) {
    d.push_back(from<uint64_t, double>(u));
    d.push_back(from<uint64_t, double>(u | 0x8000000000000000ull));
  }
  d.push_back(std::ldexp(6381956970095103.0, 797));
  // Every biased exponent, with the smallest and largest significand.
  for (uint64_t e = 0; e < 2047; ++e)
    for (uint64_t m : {0ull, 0xFFFFFFFFFFFFFull}) d.push_back(from<uint64_t, double>(e << 52 | m));

  namespace impl = scalar::impl;
  const functor<half> hf[] = {impl::cos_h_ep_gen_body, impl::cos_h_la_gen_body, impl::cos_h_ha_gen_body,
                              impl::sin_h_ep_gen_body, impl::sin_h_la_gen_body, impl::sin_h_ha_gen_body};
  const functor<float> sf[] = {impl::cos_s_ep_gen_body,      impl::cos_s_ep_nofp64_body, impl::cos_s_la_gen_body,
                               impl::cos_s_la_nofp64_body,   impl::cos_s_ha_fp64only_body, impl::sin_s_ep_gen_body,
                               impl::sin_s_ep_nofp64_body,   impl::sin_s_la_gen_body,   impl::sin_s_la_nofp64_body,
                               impl::sin_s_ha_fp64only_body};
  const functor<double> df[] = {impl::cos_d_ep_gen_body, impl::cos_d_la_gen_body, impl::cos_d_ha_gen_body,
                                impl::sin_d_ep_gen_body, impl::sin_d_la_gen_body, impl::sin_d_ha_gen_body};
  run_all("half functors", hf, h);
  run_all("float functors", sf, s);
  run_all("double functors", df, d);
  std::printf("no undefined behaviour reported\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "shift-range") == 0) return shift_range();
  if (argc == 2 && std::strcmp(argv[1], "specials") == 0) return specials();
  std::fprintf(stderr, "usage: %s shift-range|specials\n", argv[0]);
  return 2;
}
