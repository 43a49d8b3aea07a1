// The uniform-grid reduction shared by the double-precision complementary
// error function and normal distribution function.
//
// |x| is clamped to the table's last node C (NaN and +-Inf give C, the
// comparison being ordered), rounded to the grid by adding the shifter S
// (ties to even), and the node's index read from the low bits of the sum.
// The offset d from the node is exact and at most half a grid step; below
// 2^-128 the argument is replaced by 2^-128 so that t = c*d and w = d*d stay
// clear of the subnormal range.  Freestanding, like the bodies.
#pragma once

#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace erfc_grid {
namespace {

struct reduced {
  uint64_t index;  // pair index: the node c times the inverse grid step
  double c;        // the node
  double d;        // offset from the node, exact
  double t;        // c*d, rounded once
  double w;        // d*d, rounded once
};

constexpr double kTwoM128 = impl::f64_from_bits(0x37F0000000000000ull);

CRUX_SCALAR_INLINE reduced reduce(double x, double clamp, double shifter) {
  const double a = impl::fabs(x);
  const double b = impl::clamp_above(a, clamp);  // a < clamp ? a : clamp, NaN giving clamp
  const double s = b + shifter;
  const double c = s - shifter;
  const uint64_t index = impl::bits(s) & 0x0FFFFFFFull;
  const double d = (b > kTwoM128 ? b : kTwoM128) - c;
  return {index, c, d, impl::fma(c, d, 0.0), impl::fma(d, d, 0.0)};
}

}  // namespace
}  // namespace erfc_grid
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
