// Scalar functors of the natural logarithm: one element in, one element out,
// status bits returned (0, 0x1 domain, 0x2 singularity, 0x8 underflow).
//
// Each definition is compiled twice: into the library as exported host code
// (tests call these directly) and into the functor's own device image.
#pragma once

#include "internal/prelude.hpp"

namespace veld::crux::vm::detail::gpu::zanth::scalar {

// sycl::half, computed through float; never report a status.
int ln_h_ep_gen(const sycl::half* a, sycl::half* r);
int ln_h_la_gen(const sycl::half* a, sycl::half* r);
int ln_h_ha_gen(const sycl::half* a, sycl::half* r);

// float; 0x1 for negative arguments and -inf, 0x2 for zeros.
int ln_s_ep_gen(const float* a, float* r);
int ln_s_la_gen(const float* a, float* r);
int ln_s_ha_gen(const float* a, float* r);
int ln_s_ep_nofp64(const float* a, float* r);
int ln_s_la_nofp64(const float* a, float* r);
int ln_s_ha_nofp64(const float* a, float* r);

// double; 0x1 for negative arguments and -inf, 0x2 for zeros.
int ln_d_ep_gen(const double* a, double* r);
int ln_d_la_gen(const double* a, double* r);
int ln_d_ha_gen(const double* a, double* r);
int ln_d_ep_nolut(const double* a, double* r);
int ln_d_la_nolut(const double* a, double* r);

// std::complex<float>; never report a status.
int ln_c_ep_gen(const std::complex<float>* a, std::complex<float>* r);
int ln_c_la_gen(const std::complex<float>* a, std::complex<float>* r);
int ln_c_ha_gen(const std::complex<float>* a, std::complex<float>* r);

// std::complex<double>; ep and la never report a status, ha reports 0x1 for a
// signaling NaN and 0x8 for an underflowing imaginary part of special operands.
int ln_z_ep_gen(const std::complex<double>* a, std::complex<double>* r);
int ln_z_la_gen(const std::complex<double>* a, std::complex<double>* r);
int ln_z_ha_nolut(const std::complex<double>* a, std::complex<double>* r);

}  // namespace veld::crux::vm::detail::gpu::zanth::scalar
