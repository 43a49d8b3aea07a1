// Scalar functors of the cosinee: one element in, one element out, the status
// bits (0, or 0x1 domain for an infinite argument where the method reports it)
// returned. The same sources build the exported host copies and the device
// copies.
#pragma once

#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int cos_h_ep_gen(const sycl::half* in, sycl::half* out);
int cos_h_la_gen(const sycl::half* in, sycl::half* out);
int cos_h_ha_gen(const sycl::half* in, sycl::half* out);

int cos_s_ep_gen(const float* in, float* out);
int cos_s_ep_nofp64(const float* in, float* out);
int cos_s_la_gen(const float* in, float* out);
int cos_s_la_nofp64(const float* in, float* out);
int cos_s_ha_fp64only(const float* in, float* out);

int cos_d_ep_gen(const double* in, double* out);
int cos_d_la_gen(const double* in, double* out);
int cos_d_ha_gen(const double* in, double* out);

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
