// Scalar functors of the square root: one element in, one element out, the
// status bits returned. The same sources build the exported host copies and
// the device copies (one library image per functor).
#pragma once

#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

// sycl::half, computed in float; 0x1 for every input whose sign bit is set
// except -0 (-inf and negative-signed NaNs included). ep, la, ha: one computation.
int sqrt_h_ep_gen_fp32cast(const sycl::half* a, sycl::half* y) noexcept;
int sqrt_h_la_gen_fp32cast(const sycl::half* a, sycl::half* y) noexcept;
int sqrt_h_ha_gen_fp32cast(const sycl::half* a, sycl::half* y) noexcept;

// float and double; statuses as for half.
int sqrt_s_ep_gen(const float* a, float* y) noexcept;
int sqrt_s_la_gen(const float* a, float* y) noexcept;
int sqrt_s_ha_gen(const float* a, float* y) noexcept;
int sqrt_d_ep_gen(const double* a, double* y) noexcept;
int sqrt_d_la_gen(const double* a, double* y) noexcept;
int sqrt_d_ha_gen(const double* a, double* y) noexcept;

// std::complex<float> and std::complex<double>: never report a status.
int sqrt_c_ep_gen(const std::complex<float>* a, std::complex<float>* y) noexcept;
int sqrt_c_la_gen(const std::complex<float>* a, std::complex<float>* y) noexcept;
int sqrt_c_ha_gen(const std::complex<float>* a, std::complex<float>* y) noexcept;
int sqrt_z_ep_gen(const std::complex<double>* a, std::complex<double>* y) noexcept;
int sqrt_z_la_gen(const std::complex<double>* a, std::complex<double>* y) noexcept;
int sqrt_z_ha_gen(const std::complex<double>* a, std::complex<double>* y) noexcept;

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
