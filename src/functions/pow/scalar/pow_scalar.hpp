// Scalar functors of the power function: y = a^b for one element of each
// input, status bits returned (0, 0x1 domain, 0x4 overflow, and 0x8 for a
// zero result of the float la and ha functors).
//
// Each definition is compiled twice: into the library as exported host code
// and into the functor's own device image.
#pragma once

#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

// sycl::half, computed through the float ep method (the three are one
// computation).
int pow_h_ep_gen_fp32cast(const sycl::half* a, const sycl::half* b, sycl::half* y);
int pow_h_la_gen_fp32cast(const sycl::half* a, const sycl::half* b, sycl::half* y);
int pow_h_ha_gen_fp32cast(const sycl::half* a, const sycl::half* b, sycl::half* y);

int pow_s_ep_gen(const float* a, const float* b, float* y);
int pow_s_la_gen(const float* a, const float* b, float* y);
int pow_s_la_nolut(const float* a, const float* b, float* y);
int pow_s_ha_fp64only(const float* a, const float* b, float* y);
int pow_s_ha_nolut(const float* a, const float* b, float* y);

int pow_d_ep_gen(const double* a, const double* b, double* y);
int pow_d_ep_nolut(const double* a, const double* b, double* y);
int pow_d_la_gen(const double* a, const double* b, double* y);
int pow_d_la_nolut(const double* a, const double* b, double* y);
int pow_d_ha_gen(const double* a, const double* b, double* y);
int pow_d_ha_nolut(const double* a, const double* b, double* y);

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
