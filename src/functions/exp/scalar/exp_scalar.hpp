// Scalar functors of the exponential: one element in, one element out, the
// status bits (0, 0x1 domain, 0x4 overflow, 0x8 underflow) returned. The same
// sources build the exported host copies and the device copies.
#pragma once

#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

int exp_h_ep_gen(const sycl::half* in, sycl::half* out);
int exp_h_la_gen(const sycl::half* in, sycl::half* out);
int exp_h_ha_gen(const sycl::half* in, sycl::half* out);

int exp_s_ep_gen(const float* in, float* out);
int exp_s_la_gen(const float* in, float* out);
int exp_s_ha_gen(const float* in, float* out);

int exp_d_ep_gen(const double* in, double* out);
int exp_d_la_gen(const double* in, double* out);
int exp_d_la_nolut(const double* in, double* out);
int exp_d_ha_gen(const double* in, double* out);

int exp_c_ep_gen(const std::complex<float>* in, std::complex<float>* out);
int exp_c_la_gen(const std::complex<float>* in, std::complex<float>* out);
int exp_c_ha_gen(const std::complex<float>* in, std::complex<float>* out);

int exp_z_ep_gen(const std::complex<double>* in, std::complex<double>* out);
int exp_z_la_gen(const std::complex<double>* in, std::complex<double>* out);
int exp_z_ha_nolut(const std::complex<double>* in, std::complex<double>* out);

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
