// The host loops of the internal fused multiply-add, in the classic
// interface's two shapes: contiguous, and with an element increment after
// every pointer (0 repeats one element, a negative one walks downwards).
// They compute the functors' values (fma_bodies.hpp) and record nothing; the
// mode is not used.  Each element's inputs are read before its output is
// written, so y may be any of the inputs.  Built per instruction set: the
// fused multiply-add is an instruction on AVX2 and AVX-512 machines.
#include <complex>
#include <cstdint>

#include <crux_core.h>

#include "functions/fma/fma.hpp"
#include "functions/fma/scalar/fma_bodies.hpp"

namespace veld::crux::vm::detail::cpu::zanth::special {

namespace {

namespace impl = gpu::zanth::scalar::impl;

struct complex_float {
  float re, im;
};
struct complex_double {
  double re, im;
};

__attribute__((always_inline)) inline void value(const float* a, const float* b, const float* c, float* y) {
  *y = impl::fma_s_value(*a, *b, *c);
}
__attribute__((always_inline)) inline void value(const double* a, const double* b, const double* c, double* y) {
  *y = impl::fma_d_value(*a, *b, *c);
}
__attribute__((always_inline)) inline void value(const complex_float* a, const complex_float* b,
                                                 const complex_float* c, complex_float* y) {
  double re, im;
  impl::fma_complex_double(a->re, a->im, b->re, b->im, c->re, c->im, &re, &im);
  const complex_float r{static_cast<float>(re), static_cast<float>(im)};
  *y = r;
}
__attribute__((always_inline)) inline void value(const complex_double* a, const complex_double* b,
                                                 const complex_double* c, complex_double* y) {
  double re, im;
  impl::fma_complex_double(a->re, a->im, b->re, b->im, c->re, c->im, &re, &im);
  const complex_double r{re, im};
  *y = r;
}

template <typename E>
CRUX_SCALAR_PER_ISA void linear_loop(long long n, const E* a, const E* b, const E* c, E* y) {
  for (long long k = 0; k < n; ++k) value(a + k, b + k, c + k, y + k);
}

template <typename E>
CRUX_SCALAR_PER_ISA void strided_loop(long long n, const E* a, long long inca, const E* b, long long incb,
                                      const E* c, long long incc, E* y, long long incy) {
  for (long long k = 0; k < n; ++k) value(a + k * inca, b + k * incb, c + k * incc, y + k * incy);
}

template <typename E, typename CT>
const E* as(const CT* p) {
  return reinterpret_cast<const E*>(p);
}
template <typename E, typename CT>
E* as(CT* p) {
  return reinterpret_cast<E*>(p);
}

}  // namespace

void fma_s_linear(long long n, const float* a, const float* b, const float* c, float* y, long long) {
  linear_loop(n, a, b, c, y);
}
void fma_d_linear(long long n, const double* a, const double* b, const double* c, double* y, long long) {
  linear_loop(n, a, b, c, y);
}
void fma_c_linear(long long n, const _CRUX_Complex8* a, const _CRUX_Complex8* b, const _CRUX_Complex8* c,
                  _CRUX_Complex8* y, long long) {
  linear_loop(n, as<complex_float>(a), as<complex_float>(b), as<complex_float>(c), as<complex_float>(y));
}
void fma_z_linear(long long n, const _CRUX_Complex16* a, const _CRUX_Complex16* b, const _CRUX_Complex16* c,
                  _CRUX_Complex16* y, long long) {
  linear_loop(n, as<complex_double>(a), as<complex_double>(b), as<complex_double>(c), as<complex_double>(y));
}

void fma_s_strided(long long n, const float* a, long long inca, const float* b, long long incb, const float* c,
                   long long incc, float* y, long long incy, long long) {
  strided_loop(n, a, inca, b, incb, c, incc, y, incy);
}
void fma_d_strided(long long n, const double* a, long long inca, const double* b, long long incb, const double* c,
                   long long incc, double* y, long long incy, long long) {
  strided_loop(n, a, inca, b, incb, c, incc, y, incy);
}
void fma_c_strided(long long n, const _CRUX_Complex8* a, long long inca, const _CRUX_Complex8* b, long long incb,
                   const _CRUX_Complex8* c, long long incc, _CRUX_Complex8* y, long long incy, long long) {
  strided_loop(n, as<complex_float>(a), inca, as<complex_float>(b), incb, as<complex_float>(c), incc,
               as<complex_float>(y), incy);
}
void fma_z_strided(long long n, const _CRUX_Complex16* a, long long inca, const _CRUX_Complex16* b,
                   long long incb, const _CRUX_Complex16* c, long long incc, _CRUX_Complex16* y, long long incy,
                   long long) {
  strided_loop(n, as<complex_double>(a), inca, as<complex_double>(b), incb, as<complex_double>(c), incc,
               as<complex_double>(y), incy);
}

}  // namespace veld::crux::vm::detail::cpu::zanth::special
