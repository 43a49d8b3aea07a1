// Input sets of the accuracy tool: element traits, the hard regions a
// function's row names (its domain sampler, in terms of the element format)
// and the generators that fill a chunk of inputs from random bit patterns,
// from a region, or from every value of a type in order.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

#include <sycl/detail/half_type.hpp>

#include "reference.hpp"

namespace crux_measure {

// ---- element traits ---------------------------------------------------------
template <class T>
struct Real;
template <>
struct Real<sycl::half> {
  using Bits = std::uint16_t;
  static constexpr const Format& fmt = kHalf;
  static constexpr char letter = 'h';
  static double to_double(sycl::half x) { return static_cast<double>(static_cast<float>(x)); }
  static sycl::half from_double(double d) { return sycl::half(static_cast<float>(d)); }
};
template <>
struct Real<float> {
  using Bits = std::uint32_t;
  static constexpr const Format& fmt = kFloat;
  static constexpr char letter = 's';
  static double to_double(float x) { return x; }
  static float from_double(double d) { return static_cast<float>(d); }
};
template <>
struct Real<double> {
  using Bits = std::uint64_t;
  static constexpr const Format& fmt = kDouble;
  static constexpr char letter = 'd';
  static double to_double(double x) { return x; }
  static double from_double(double d) { return d; }
};

template <class T>
struct Elem {  // a real element
  using Part = T;
  static constexpr bool is_complex = false;
  static constexpr int parts = 1;
  static constexpr char letter = Real<T>::letter;
  static double part(const T& v, int) { return Real<T>::to_double(v); }
};
template <class T>
struct Elem<std::complex<T>> {
  using Part = T;
  static constexpr bool is_complex = true;
  static constexpr int parts = 2;
  static constexpr char letter = Real<T>::letter == 's' ? 'c' : 'z';
  static double part(const std::complex<T>& v, int i) { return i == 0 ? v.real() : v.imag(); }
};

template <class T>
typename Real<T>::Bits bits_of(T x) {
  return std::bit_cast<typename Real<T>::Bits>(x);
}
template <class T>
T from_bits(typename Real<T>::Bits b) {
  return std::bit_cast<T>(b);
}

// Total order of the bit patterns of non-NaN values as signed integers (both
// zeros map to 0): uniform sampling in this order is dense near zero and
// spends equal effort on every binade of a region.
template <class T>
std::int64_t ordered(T x) {
  using Bits = typename Real<T>::Bits;
  constexpr Bits sign = Bits(Bits(1) << (8 * sizeof(Bits) - 1));
  const Bits b = bits_of(x);
  return (b & sign) ? -static_cast<std::int64_t>(b & Bits(~sign)) : static_cast<std::int64_t>(b);
}
template <class T>
T from_ordered(std::int64_t o) {
  using Bits = typename Real<T>::Bits;
  constexpr Bits sign = Bits(Bits(1) << (8 * sizeof(Bits) - 1));
  return o < 0 ? from_bits<T>(Bits(sign | Bits(-o))) : from_bits<T>(Bits(o));
}

// ---- hard regions -------------------------------------------------------------
// A region is an interval per part (the imaginary interval is ignored for
// real arguments), sampled uniformly in the order above.
struct Interval {
  double lo, hi;
};
struct Region {
  const char* what;
  Interval re;
  Interval im{0, 0};
};
// A function's domain sampler: its hard regions for element format f.
using DomainFn = std::vector<Region> (*)(const Format& f, bool complex);

// Thresholds of format f.
inline double largest(const Format& f) { return std::ldexp(2.0 - std::ldexp(1.0, 1 - f.p), f.emax); }
inline double smallest_normal(const Format& f) { return std::ldexp(1.0, f.emin); }
inline double smallest_subnormal(const Format& f) { return std::ldexp(1.0, f.emin - f.p + 1); }


// ---- generators ----------------------------------------------------------------
template <class P>
P sample_interval(std::mt19937_64& rng, Interval iv) {
  const std::int64_t a = ordered(Real<P>::from_double(iv.lo));
  const std::int64_t b = ordered(Real<P>::from_double(iv.hi));
  std::uniform_int_distribution<std::int64_t> d(std::min(a, b), std::max(a, b));
  return from_ordered<P>(d(rng));
}
template <class P>
P sample_bits(std::mt19937_64& rng) {
  using Bits = typename Real<P>::Bits;
  return from_bits<P>(static_cast<Bits>(rng()));
}

// One element: random bit patterns (region == nullptr) or a point of a region.
template <class T>
T sample(std::mt19937_64& rng, const Region* region) {
  using E = Elem<T>;
  using P = typename E::Part;
  if constexpr (E::is_complex) {
    if (!region) return T(sample_bits<P>(rng), sample_bits<P>(rng));
    return T(sample_interval<P>(rng, region->re), sample_interval<P>(rng, region->im));
  } else {
    if (!region) return sample_bits<P>(rng);
    return sample_interval<P>(rng, region->re);
  }
}

}  // namespace crux_measure
