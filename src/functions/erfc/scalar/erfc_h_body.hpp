// Half-precision complementary error function: the half argument widened to
// float (exact), the single-precision ep/la method of erfc_s_body.hpp, its
// status decided on the float result (0x8 for +0 or a float subnormal, so a
// half +0 or subnormal of a normal float result carries 0), and the result
// rounded to half (to nearest, ties to even).  The three accuracies are one
// body.  The device results are the correctly rounded halves of erfc but for
// two arguments whose float result is a tie (0x0B17, 0x8F17).
//
// Main pass: the body is branch-free; its status is the flag.
#pragma once

#include "functions/erfc/scalar/erfc_s_body.hpp"
#include "internal/prelude.hpp"
#include "internal/two_pass.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace erfc_h_method {
namespace {

CRUX_SCALAR_INLINE int erfc_h(const sycl::half* in, sycl::half* out) {
  const float r = erfc_s_method::erfc_epla_value(static_cast<float>(*in));
  *out = sycl::half(r);
  return erfc_s_method::epla_status(r);
}

CRUX_SCALAR_INLINE int erfc_h_ep_fp64only_fp32cast_body(const sycl::half* in, sycl::half* out) { return erfc_h(in, out); }
CRUX_SCALAR_INLINE int erfc_h_la_fp64only_fp32cast_body(const sycl::half* in, sycl::half* out) { return erfc_h(in, out); }
CRUX_SCALAR_INLINE int erfc_h_ha_fp64only_fp32cast_body(const sycl::half* in, sycl::half* out) { return erfc_h(in, out); }

}  // namespace
}  // namespace erfc_h_method

namespace impl {
using erfc_h_method::erfc_h_ep_fp64only_fp32cast_body;
using erfc_h_method::erfc_h_la_fp64only_fp32cast_body;
using erfc_h_method::erfc_h_ha_fp64only_fp32cast_body;
CRUX_SCALAR_MAIN_PASS(erfc_h_ep_fp64only_fp32cast_body, erfc_h_method::erfc_h)
CRUX_SCALAR_MAIN_PASS(erfc_h_la_fp64only_fp32cast_body, erfc_h_method::erfc_h)
CRUX_SCALAR_MAIN_PASS(erfc_h_ha_fp64only_fp32cast_body, erfc_h_method::erfc_h)
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
