// Half-precision normal distribution function: the half argument widened to
// float (exact), the single-precision ep method of cdfnorm_s_body.hpp with
// its special path, its status unchanged (0x8 for a finite x below the float
// threshold, that is from -14.171875 down; a half +0 of a nonzero float result
// carries 0), and the result rounded to half (to nearest, ties to even).  The
// three accuracies are one body.  Every result is within one unit of the last
// place of Phi correctly rounded to half.
//
// Main pass: the float ep main pass, then the narrowing.
#pragma once

#include "functions/cdfnorm/scalar/cdfnorm_s_body.hpp"
#include "internal/prelude.hpp"
#include "internal/two_pass.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {
namespace cdfnorm_h_method {
namespace {

template <bool kMainOnly = false>
CRUX_SCALAR_INLINE int cdfnorm_h(const sycl::half* in, sycl::half* out) {
  const float x = static_cast<float>(*in);
  float r;
  const int status = cdfnorm_s_method::cdfnorm_s_ep<kMainOnly>(&x, &r);
  *out = sycl::half(r);
  return status;
}

CRUX_SCALAR_INLINE int cdfnorm_h_ep_fp64only_fp32cast_body(const sycl::half* in, sycl::half* out) { return cdfnorm_h(in, out); }
CRUX_SCALAR_INLINE int cdfnorm_h_la_fp64only_fp32cast_body(const sycl::half* in, sycl::half* out) { return cdfnorm_h(in, out); }
CRUX_SCALAR_INLINE int cdfnorm_h_ha_fp64only_fp32cast_body(const sycl::half* in, sycl::half* out) { return cdfnorm_h(in, out); }
CRUX_SCALAR_INLINE int cdfnorm_h_main(const sycl::half* in, sycl::half* out) { return cdfnorm_h<true>(in, out); }

}  // namespace
}  // namespace cdfnorm_h_method

namespace impl {
using cdfnorm_h_method::cdfnorm_h_ep_fp64only_fp32cast_body;
using cdfnorm_h_method::cdfnorm_h_la_fp64only_fp32cast_body;
using cdfnorm_h_method::cdfnorm_h_ha_fp64only_fp32cast_body;
CRUX_SCALAR_MAIN_PASS(cdfnorm_h_ep_fp64only_fp32cast_body, cdfnorm_h_method::cdfnorm_h_main)
CRUX_SCALAR_MAIN_PASS(cdfnorm_h_la_fp64only_fp32cast_body, cdfnorm_h_method::cdfnorm_h_main)
CRUX_SCALAR_MAIN_PASS(cdfnorm_h_ha_fp64only_fp32cast_body, cdfnorm_h_method::cdfnorm_h_main)
}  // namespace impl
}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
