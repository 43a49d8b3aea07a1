// Checks of the sine-cosine's scalar methods that run outside CI.
//
//   sincos_checks every-float   every float (both signs, NaNs included) through
//                               each float variant: the main pass agrees with
//                               the full body bit for bit wherever it does not
//                               flag the element; the sine and cosine outputs
//                               against the sine's and cosine's functors of
//                               the same variant (bit mismatches and the
//                               largest difference in ulps: the methods
//                               differ, so this is a comparison, not a
//                               requirement); the largest error in ulps
//                               against the double-precision sine and cosine;
//                               and the count of floats whose ep/ha reduction
//                               leaves a remainder word v = 0.
//   sincos_checks specials      every functor over the special, boundary and
//                               largest arguments of each path; built with
//                               -fsanitize=undefined and no recovery
//                               (crux_sincos_checks_ubsan), so any undefined
//                               operation stops the run.
// Build: cmake --build build --target crux_sincos_checks crux_sincos_checks_ubsan
#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "functions/cos/scalar/cos_bodies.hpp"
#include "functions/sin/scalar/sin_bodies.hpp"
#include "functions/sincos/scalar/sincos_bodies.hpp"

namespace scalar = veld::crux::vm::detail::gpu::zanth::scalar;
namespace impl = scalar::impl;

namespace {

float f32(uint32_t u) {
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}
uint32_t u32(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// Distance in ulps between two floats (0 for equal bits or two NaNs).
double ulps_apart(float a, float b) {
  if (std::isnan(a) && std::isnan(b)) return 0;
  if (std::isnan(a) || std::isnan(b)) return INFINITY;
  auto key = [](float f) {
    const int64_t u = u32(f);
    return u & 0x80000000 ? -(u & 0x7FFFFFFF) : u;
  };
  return std::fabs(double(key(a) - key(b)));
}

// Error in float ulps of v against a double reference.
double ulp_error(float v, double ref) {
  if (std::isnan(ref)) return std::isnan(v) ? 0 : INFINITY;
  int e;
  std::frexp(ref, &e);
  const double ulp = std::ldexp(1.0, std::max(e, -125) - 24);
  return std::fabs(double(v) - ref) / ulp;
}

struct variant {
  const char* name;
  int (*body)(const float*, float*, float*);
  int (*main)(const float*, float*, float*);
  int (*sin)(const float*, float*);
  int (*cos)(const float*, float*);
};

template <auto Body>
int main_of(const float* a, float* s, float* c) {
  return impl::main_pass<Body>::run2(a, s, c);
}

struct tally {
  uint64_t main_mismatch = 0, flagged = 0, sin_bits = 0, cos_bits = 0;
  double sin_ulps = 0, cos_ulps = 0, err = 0;
  uint32_t worst = 0;
};

int every_float() {
  const variant variants[] = {
      {"sincos_s_ep_gen", impl::sincos_s_ep_gen_body, main_of<&impl::sincos_s_ep_gen_body>, impl::sin_s_ep_gen_body,
       impl::cos_s_ep_gen_body},
      {"sincos_s_la_gen", impl::sincos_s_la_gen_body, main_of<&impl::sincos_s_la_gen_body>, impl::sin_s_la_gen_body,
       impl::cos_s_la_gen_body},
      {"sincos_s_ha_fp64only", impl::sincos_s_ha_fp64only_body, main_of<&impl::sincos_s_ha_fp64only_body>,
       impl::sin_s_ha_fp64only_body, impl::cos_s_ha_fp64only_body},
  };
  const unsigned workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  int failures = 0;
  for (const variant& v : variants) {
    std::vector<tally> t(workers);
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w) {
      pool.emplace_back([&, w] {
        tally& my = t[w];
        for (uint64_t u = w; u <= 0xFFFFFFFFull; u += workers) {
          const float x = f32(static_cast<uint32_t>(u));
          float s, c, ms, mc, ss, cc;
          v.body(&x, &s, &c);
          if (v.main(&x, &ms, &mc) == 0) {
            if (u32(ms) != u32(s) || u32(mc) != u32(c)) ++my.main_mismatch;
          } else {
            ++my.flagged;
          }
          v.sin(&x, &ss);
          v.cos(&x, &cc);
          if (u32(ss) != u32(s)) ++my.sin_bits;
          if (u32(cc) != u32(c)) ++my.cos_bits;
          my.sin_ulps = std::max(my.sin_ulps, ulps_apart(s, ss));
          my.cos_ulps = std::max(my.cos_ulps, ulps_apart(c, cc));
          if (std::isfinite(x)) {
            const double e = std::max(ulp_error(s, std::sin(double(x))), ulp_error(c, std::cos(double(x))));
            if (e > my.err) {
              my.err = e;
              my.worst = static_cast<uint32_t>(u);
            }
          }
        }
      });
    }
    for (auto& th : pool) th.join();
    tally all;
    for (const tally& m : t) {
      all.main_mismatch += m.main_mismatch;
      all.flagged += m.flagged;
      all.sin_bits += m.sin_bits;
      all.cos_bits += m.cos_bits;
      all.sin_ulps = std::max(all.sin_ulps, m.sin_ulps);
      all.cos_ulps = std::max(all.cos_ulps, m.cos_ulps);
      if (m.err > all.err) {
        all.err = m.err;
        all.worst = m.worst;
      }
    }
    std::printf("%s: main pass mismatches %" PRIu64 " (flagged %" PRIu64 "); against sin: %" PRIu64
                " floats differ, at most %.0f ulp; against cos: %" PRIu64
                " floats differ, at most %.0f ulp; largest error %.3f ulp at %a\n",
                v.name, all.main_mismatch, all.flagged, all.sin_bits, all.sin_ulps, all.cos_bits, all.cos_ulps,
                all.err, double(f32(all.worst)));
    if (all.main_mismatch != 0) ++failures;
  }

  // The ep/ha reduction's remainder word v for every float of exponent
  // 115..254: v = 0 would need the guarded shift.
  std::atomic<uint64_t> zero_v{0};
  {
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w) {
      pool.emplace_back([&, w] {
        uint64_t count = 0;
        for (uint64_t u = (115u << 23) + w; u < (255u << 23); u += workers) {
          const uint32_t ix = static_cast<uint32_t>(u);
          const uint32_t e = ix >> 23;
          const uint64_t m = (ix & 0x7FFFFFu) | 0x800000u;
          const uint64_t P = e <= 147 ? scalar::sincos_s_method::fraction_direct(m, e)
                                      : scalar::sincos_s_method::fraction_table(m, e);
          if (static_cast<uint32_t>(P >> 32) << 2 == 0) ++count;
        }
        zero_v += count;
      });
    }
    for (auto& th : pool) th.join();
  }
  std::printf("ep/ha reduction: %" PRIu64 " floats reach v = 0\n", zero_v.load());
  if (zero_v.load() != 0) ++failures;
  return failures == 0 ? 0 : 1;
}

template <typename T>
std::vector<T> special_arguments() {
  using L = std::numeric_limits<T>;
  std::vector<T> v = {T(0), T(-0.0), L::denorm_min(), L::min(), L::max(), L::infinity(), L::quiet_NaN(),
                      L::signaling_NaN(), T(1), T(10000), std::nextafter(T(10000), T(2e4)), T(1048576),
                      std::nextafter(T(1048576), T(0)), std::ldexp(T(1), -12), std::ldexp(T(1), -13),
                      std::ldexp(T(1), 21), std::nextafter(std::ldexp(T(1), 21), T(0)), T(355), T(1e30)};
  std::vector<T> all;
  for (T x : v) {
    all.push_back(x);
    all.push_back(-x);
  }
  // Every exponent with a few significands.
  const int lo = L::min_exponent - L::digits, hi = L::max_exponent;
  for (int e = lo; e < hi; ++e)
    for (T m : {T(1), T(1.25), T(1.5707963267948966), T(1.9999999)}) all.push_back(std::ldexp(m, e));
  return all;
}

int specials() {
  uint64_t calls = 0;
  for (float x : special_arguments<float>()) {
    float s, c;
    for (auto f : {impl::sincos_s_ep_gen_body, impl::sincos_s_ep_nofp64_body, impl::sincos_s_la_gen_body,
                   impl::sincos_s_la_nofp64_body, impl::sincos_s_ha_fp64only_body}) {
      f(&x, &s, &c);
      ++calls;
    }
    for (auto f : {main_of<&impl::sincos_s_ep_gen_body>, main_of<&impl::sincos_s_la_gen_body>,
                   main_of<&impl::sincos_s_ha_fp64only_body>}) {
      f(&x, &s, &c);
      ++calls;
    }
  }
  for (double x : special_arguments<double>()) {
    double s, c;
    for (auto f : {impl::sincos_d_ep_gen_body, impl::sincos_d_la_gen_body, impl::sincos_d_ha_gen_body}) {
      f(&x, &s, &c);
      ++calls;
    }
  }
  for (uint32_t b = 0; b <= 0xFFFF; ++b) {
    const sycl::half x = impl::f16_from_bits(static_cast<uint16_t>(b));
    sycl::half s, c;
    for (auto f : {impl::sincos_h_ep_gen_body, impl::sincos_h_la_gen_body, impl::sincos_h_ha_gen_body}) {
      f(&x, &s, &c);
      ++calls;
    }
  }
  std::printf("specials: %" PRIu64 " calls, no undefined operation\n", calls);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "every-float") return every_float();
  if (what == "specials") return specials();
  std::fprintf(stderr, "usage: %s every-float|specials\n", argv[0]);
  return 2;
}
