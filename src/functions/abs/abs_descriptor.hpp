// abs: absolute value; for complex arguments the real modulus.
//
// Descriptor: everything the shared layers need to instantiate abs.
//   name                 abs
//   kind                 v11 (one input vector, one output vector)
//   error handler        none (the host path uses the silent classic handler)
//   type pairs           half, float, double, complex float -> float,
//                        complex double -> double
#pragma once

#include <complex>

#include <sycl/sycl.hpp>

#include <crux_core.h>

// Host classic handler variant: silent_handler or reporting_handler.
#define CRUX_VM_ABS_HANDLER silent_handler

// Type pairs of the public overloads: X(f, t, Tin, Tout).
#define CRUX_VM_ABS_TYPES(X)                                  \
    X(abs, h, sycl::half, sycl::half)                         \
    X(abs, s, float, float)                                   \
    X(abs, d, double, double)                                 \
    X(abs, c, std::complex<float>, float)                     \
    X(abs, z, std::complex<double>, double)

// Classic bindings of the host path (and of the OpenMP C entries):
// X(f, t, Tin, Tout, CTin, CTout, classic linear, classic increment).
#define CRUX_VM_ABS_CLASSIC(X)                                                                  \
    X(abs, s, float, float, float, float, vmsAbs_64, vmsAbsI_64)                                \
    X(abs, d, double, double, double, double, vmdAbs_64, vmdAbsI_64)                           \
    X(abs, c, std::complex<float>, float, _CRUX_Complex8, float, vmcAbs_64, vmcAbsI_64)         \
    X(abs, z, std::complex<double>, double, _CRUX_Complex16, double, vmzAbs_64, vmzAbsI_64)

// Kernel variants of the GPU launch layer: X(f, t, acc, feature, feature bits).
// They join the dispatch table once the GPU launch layer provides them.
#define CRUX_VM_ABS_KERNELS(X)                         \
    X(abs, h, ep, gen_fp32cast, 0x1100)                \
    X(abs, h, la, gen_fp32cast, 0x1100)                \
    X(abs, h, ha, gen_fp32cast, 0x1100)                \
    X(abs, s, ep, gen, 0x100)                          \
    X(abs, s, la, gen, 0x100)                          \
    X(abs, s, ha, gen, 0x100)                          \
    X(abs, d, ep, gen, 0x100)                          \
    X(abs, d, la, gen, 0x100)                          \
    X(abs, d, ha, gen, 0x100)                          \
    X(abs, c, ep, gen, 0x100)                          \
    X(abs, c, la, gen, 0x100)                          \
    X(abs, c, ha, gen, 0x100)                          \
    X(abs, z, ep, gen, 0x100)                          \
    X(abs, z, la, gen, 0x100)                          \
    X(abs, z, ha, gen, 0x100)

// The dispatch rows: the host classic keys, then the kernel variants.
#define CRUX_VM_ABS_ROWS CRUX_VM_ABS_CLASSIC(CRUX_VM_HOST_ROWS) CRUX_VM_ABS_KERNELS(CRUX_VM_KERNEL_ROW)
