// exp: the exponential e^x.
//
// Descriptor: everything the shared layers need to instantiate exp.
//   name                 exp
//   kind                 v11 (one input vector, one output vector)
//   error handler        yes (the host path uses the reporting classic handler)
//   type pairs           half, float, double, complex float, complex double,
//                        each to itself
#pragma once

#include <complex>

#include <sycl/sycl.hpp>

#include <crux_core.h>

// Host classic handler variant: silent_handler or reporting_handler.
#define CRUX_VM_EXP_HANDLER reporting_handler

// Type pairs of the public overloads: X(f, t, Tin, Tout).
#define CRUX_VM_EXP_TYPES(X)                                   \
    X(exp, h, sycl::half, sycl::half)                          \
    X(exp, s, float, float)                                    \
    X(exp, d, double, double)                                  \
    X(exp, c, std::complex<float>, std::complex<float>)        \
    X(exp, z, std::complex<double>, std::complex<double>)

// Classic bindings of the host path (and of the OpenMP C entries):
// X(f, t, Tin, Tout, CTin, CTout, classic linear, classic increment).
#define CRUX_VM_EXP_CLASSIC(X)                                                                                     \
    X(exp, s, float, float, float, float, vmsExp_64, vmsExpI_64)                                                   \
    X(exp, d, double, double, double, double, vmdExp_64, vmdExpI_64)                                              \
    X(exp, c, std::complex<float>, std::complex<float>, _CRUX_Complex8, _CRUX_Complex8, vmcExp_64, vmcExpI_64)     \
    X(exp, z, std::complex<double>, std::complex<double>, _CRUX_Complex16, _CRUX_Complex16, vmzExp_64, vmzExpI_64)

// Kernel variants: X(f, t, acc, feature, feature bits).  The half variants
// compute in half precision (gen, not gen_fp32cast).  Double la exists as gen
// (reached on CPU devices in cyclic slice mode) and as nolut (reached on
// GPUs); complex double ha only as nolut.
#define CRUX_VM_EXP_KERNELS(X)     \
    X(exp, h, ep, gen, 0x100)      \
    X(exp, h, la, gen, 0x100)      \
    X(exp, h, ha, gen, 0x100)      \
    X(exp, s, ep, gen, 0x100)      \
    X(exp, s, la, gen, 0x100)      \
    X(exp, s, ha, gen, 0x100)      \
    X(exp, d, ep, gen, 0x100)      \
    X(exp, d, la, gen, 0x100)      \
    X(exp, d, la, nolut, 0x400)    \
    X(exp, d, ha, gen, 0x100)      \
    X(exp, c, ep, gen, 0x100)      \
    X(exp, c, la, gen, 0x100)      \
    X(exp, c, ha, gen, 0x100)      \
    X(exp, z, ep, gen, 0x100)      \
    X(exp, z, la, gen, 0x100)      \
    X(exp, z, ha, nolut, 0x400)

// The 28 dispatch rows: the host classic keys, then the kernel variants.
#define CRUX_VM_EXP_ROWS CRUX_VM_EXP_CLASSIC(CRUX_VM_HOST_ROWS) CRUX_VM_EXP_KERNELS(CRUX_VM_KERNEL_ROW)
