// Addition: per-element routines of the classic functions vm{s,d,c,z}Add.
//
// One IEEE addition per real part (a complex sum adds the real parts and
// the imaginary parts separately), correctly rounded, the same for every
// accuracy.  Infinities and NaNs follow IEEE arithmetic (inf + -inf is a
// NaN) and no status is ever raised.
#pragma once

#include "crux_core.h"
#include "scalar_bits.hpp"

namespace crux::core::fn {
inline namespace CRUX_CORE_ISA_NS {

inline int add_s(const float* a, const float* b, float* r) {
  *r = *a + *b;
  return 0;
}

inline int add_d(const double* a, const double* b, double* r) {
  *r = *a + *b;
  return 0;
}

inline int add_c(const _CRUX_Complex8* a, const _CRUX_Complex8* b, _CRUX_Complex8* r) {
  float re = a->real + b->real, im = a->imag + b->imag;
  r->real = re;
  r->imag = im;
  return 0;
}

inline int add_z(const _CRUX_Complex16* a, const _CRUX_Complex16* b, _CRUX_Complex16* r) {
  double re = a->real + b->real, im = a->imag + b->imag;
  r->real = re;
  r->imag = im;
  return 0;
}

}  // namespace CRUX_CORE_ISA_NS
}  // namespace crux::core::fn
