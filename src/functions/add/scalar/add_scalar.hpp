// Scalar functors of addition: y = a + b for one element of each input,
// status bits returned (0, or 0x4 overflow for complex la and ha).
//
// Each definition is compiled twice: into the library as exported host code
// and into the functor's own device image.
#pragma once

#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

// sycl::half, summed in float and rounded to half once; never report.
int add_h_ep_gen_fp32cast(const sycl::half* a, const sycl::half* b, sycl::half* y);
int add_h_la_gen_fp32cast(const sycl::half* a, const sycl::half* b, sycl::half* y);
int add_h_ha_gen_fp32cast(const sycl::half* a, const sycl::half* b, sycl::half* y);

// float and double: one IEEE addition; never report.
int add_s_ep_gen(const float* a, const float* b, float* y);
int add_s_la_gen(const float* a, const float* b, float* y);
int add_s_ha_gen(const float* a, const float* b, float* y);
int add_d_ep_gen(const double* a, const double* b, double* y);
int add_d_la_gen(const double* a, const double* b, double* y);
int add_d_ha_gen(const double* a, const double* b, double* y);

// Complex: parts added separately.  ep never reports; la and ha report 0x4
// when a part of the sum is infinite and no input part is.
int add_c_ep_gen(const std::complex<float>* a, const std::complex<float>* b, std::complex<float>* y);
int add_c_la_gen(const std::complex<float>* a, const std::complex<float>* b, std::complex<float>* y);
int add_c_ha_gen(const std::complex<float>* a, const std::complex<float>* b, std::complex<float>* y);
int add_z_ep_gen(const std::complex<double>* a, const std::complex<double>* b, std::complex<double>* y);
int add_z_la_gen(const std::complex<double>* a, const std::complex<double>* b, std::complex<double>* y);
int add_z_ha_gen(const std::complex<double>* a, const std::complex<double>* b, std::complex<double>* y);

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
