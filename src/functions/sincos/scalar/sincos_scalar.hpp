// Scalar functors of the sine-cosine: one element in, its sine to the first
// output and its cosine to the second, the status bits (0, or 0x1 domain for
// an infinite float or double argument) returned.  Both outputs are written
// on every path, after the input is read.  The same sources build the
// exported host copies and the device copies.
#pragma once

#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int sincos_h_ep_gen(const sycl::half* a, sycl::half* s, sycl::half* c);
int sincos_h_la_gen(const sycl::half* a, sycl::half* s, sycl::half* c);
int sincos_h_ha_gen(const sycl::half* a, sycl::half* s, sycl::half* c);

int sincos_s_ep_gen(const float* a, float* s, float* c);
int sincos_s_ep_nofp64(const float* a, float* s, float* c);
int sincos_s_la_gen(const float* a, float* s, float* c);
int sincos_s_la_nofp64(const float* a, float* s, float* c);
int sincos_s_ha_fp64only(const float* a, float* s, float* c);

int sincos_d_ep_gen(const double* a, double* s, double* c);
int sincos_d_la_gen(const double* a, double* s, double* c);
int sincos_d_ha_gen(const double* a, double* s, double* c);

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
