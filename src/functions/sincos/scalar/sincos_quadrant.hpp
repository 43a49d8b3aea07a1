// The quadrant rule shared by the sine-cosine methods: with th = |x| - q*pi/2
// (plus whole turns), q = 2*b1 + b0, and the polynomial values sth ~ sin th,
// cth ~ cos th, the cosine value takes the sign flip b1, the sine value the
// flip b0 ^ b1, b0 = 1 exchanges them, and the sine output finally takes the
// sign of x.  Branch-free (bit operations and selects).
#pragma once

#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar::sincos_quadrant {

using impl::bits;

template <class U, class T>
CRUX_SCALAR_INLINE T flip(T v, U sign) {
  return impl::bit_cast<T>(static_cast<U>(bits(v) ^ sign));
}

// b0, b1 as 0 or 1; sx the sign bit of x (in place, as a word).
template <class T, class U>
CRUX_SCALAR_INLINE void combine(T sth, T cth, U b0, U b1, U sx, T* s, T* c) {
  constexpr int kTop = static_cast<int>(sizeof(U) * 8 - 1);
  const U fc = b1 << kTop;
  const U fs = (b0 ^ b1) << kTop;
  const T cv = flip<U>(cth, fc);
  const T sv = flip<U>(sth, fs);
  const T sine = b0 != 0 ? cv : sv;
  const T cosine = b0 != 0 ? sv : cv;
  *s = flip<U>(sine, sx);
  *c = cosine;
}

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar::sincos_quadrant
