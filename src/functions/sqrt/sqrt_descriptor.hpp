// sqrt: the square root.
//
// Descriptor: everything the shared layers need to instantiate sqrt.
//   name                 sqrt
//   kind                 v11 (one input vector, one output vector)
//   error handler        yes (the host path uses the reporting classic handler)
//   type pairs           half, float, double, complex float, complex double,
//                        each to itself
#pragma once

#include <complex>

#include <sycl/sycl.hpp>

#include <crux_core.h>

// Host classic handler variant: silent_handler or reporting_handler.
#define CRUX_VM_SQRT_HANDLER reporting_handler

// Type pairs of the public overloads: X(f, t, Tin, Tout).
#define CRUX_VM_SQRT_TYPES(X)                                  \
    X(sqrt, h, sycl::half, sycl::half)                         \
    X(sqrt, s, float, float)                                   \
    X(sqrt, d, double, double)                                 \
    X(sqrt, c, std::complex<float>, std::complex<float>)       \
    X(sqrt, z, std::complex<double>, std::complex<double>)

// Classic bindings of the host path (and of the OpenMP C entries):
// X(f, t, Tin, Tout, CTin, CTout, classic linear, classic increment).
// There is no half host path.
#define CRUX_VM_SQRT_CLASSIC(X)                                                                                        \
    X(sqrt, s, float, float, float, float, vmsSqrt_64, vmsSqrtI_64)                                                    \
    X(sqrt, d, double, double, double, double, vmdSqrt_64, vmdSqrtI_64)                                               \
    X(sqrt, c, std::complex<float>, std::complex<float>, _CRUX_Complex8, _CRUX_Complex8, vmcSqrt_64, vmcSqrtI_64)      \
    X(sqrt, z, std::complex<double>, std::complex<double>, _CRUX_Complex16, _CRUX_Complex16, vmzSqrt_64, vmzSqrtI_64)

// Kernel variants: X(f, t, acc, feature, feature bits).  Half computes in
// float between two conversions, keyed gen with fp32cast.
#define CRUX_VM_SQRT_KERNELS(X)              \
    X(sqrt, h, ep, gen_fp32cast, 0x1100)     \
    X(sqrt, h, la, gen_fp32cast, 0x1100)     \
    X(sqrt, h, ha, gen_fp32cast, 0x1100)     \
    X(sqrt, s, ep, gen, 0x100)               \
    X(sqrt, s, la, gen, 0x100)               \
    X(sqrt, s, ha, gen, 0x100)               \
    X(sqrt, d, ep, gen, 0x100)               \
    X(sqrt, d, la, gen, 0x100)               \
    X(sqrt, d, ha, gen, 0x100)               \
    X(sqrt, c, ep, gen, 0x100)               \
    X(sqrt, c, la, gen, 0x100)               \
    X(sqrt, c, ha, gen, 0x100)               \
    X(sqrt, z, ep, gen, 0x100)               \
    X(sqrt, z, la, gen, 0x100)               \
    X(sqrt, z, ha, gen, 0x100)

// The 27 dispatch rows: the twelve host classic keys, then the fifteen kernel
// variants.
#define CRUX_VM_SQRT_ROWS CRUX_VM_SQRT_CLASSIC(CRUX_VM_HOST_ROWS) CRUX_VM_SQRT_KERNELS(CRUX_VM_KERNEL_ROW)
