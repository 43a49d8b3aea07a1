// add: elementwise sum of two vectors, y[i] = a[i] + b[i]; complex sums add
// the real parts and the imaginary parts, one IEEE addition each.
//
// Descriptor: everything the shared layers need to instantiate add.
//   name                 add
//   kind                 v21 (two input vectors, one output vector)
//   error handler        yes (the host path uses the reporting classic handler)
//   element types        half, float, double, complex float, complex double;
//                        inputs and output of one type
//   host path            float, double, complex float, complex double
//                        (no half: the half overloads need a kernel)
#pragma once

#include <complex>

#include <sycl/sycl.hpp>

#include <crux_core.h>

// The classic addition vm<t>Add_64 / vm<t>AddI_64 comes from the core
// library (crux_core.h), imported by name.

// Host classic handler variant: silent_handler or reporting_handler.
#define CRUX_VM_ADD_HANDLER reporting_handler

// Element types of the public overloads: X(f, t, Tin, Tout), Tin = Tout.
#define CRUX_VM_ADD_TYPES(X)                                   \
    X(add, h, sycl::half, sycl::half)                          \
    X(add, s, float, float)                                    \
    X(add, d, double, double)                                  \
    X(add, c, std::complex<float>, std::complex<float>)        \
    X(add, z, std::complex<double>, std::complex<double>)

// Classic bindings of the host path (and of the OpenMP C entries):
// X(f, t, Tin, Tout, CTin, CTout, classic linear, classic increment).
#define CRUX_VM_ADD_CLASSIC(X)                                                                                     \
    X(add, s, float, float, float, float, vmsAdd_64, vmsAddI_64)                                                   \
    X(add, d, double, double, double, double, vmdAdd_64, vmdAddI_64)                                              \
    X(add, c, std::complex<float>, std::complex<float>, _CRUX_Complex8, _CRUX_Complex8, vmcAdd_64, vmcAddI_64)     \
    X(add, z, std::complex<double>, std::complex<double>, _CRUX_Complex16, _CRUX_Complex16, vmzAdd_64, vmzAddI_64)

// Kernel variants of the two-input GPU layer: X(f, t, acc, feature, feature
// bits); half computes through float (feature gen with fp32cast).
#define CRUX_VM_ADD_KERNELS(X)                         \
    X(add, h, ep, gen_fp32cast, 0x1100)                \
    X(add, h, la, gen_fp32cast, 0x1100)                \
    X(add, h, ha, gen_fp32cast, 0x1100)                \
    X(add, s, ep, gen, 0x100)                          \
    X(add, s, la, gen, 0x100)                          \
    X(add, s, ha, gen, 0x100)                          \
    X(add, d, ep, gen, 0x100)                          \
    X(add, d, la, gen, 0x100)                          \
    X(add, d, ha, gen, 0x100)                          \
    X(add, c, ep, gen, 0x100)                          \
    X(add, c, la, gen, 0x100)                          \
    X(add, c, ha, gen, 0x100)                          \
    X(add, z, ep, gen, 0x100)                          \
    X(add, z, la, gen, 0x100)                          \
    X(add, z, ha, gen, 0x100)

// The 27 dispatch rows: the twelve host classic keys, then the fifteen kernel
// variants.
#define CRUX_VM_ADD_ROWS CRUX_VM_ADD_CLASSIC(CRUX_VM_HOST_ROWS) CRUX_VM_ADD_KERNELS(CRUX_VM_KERNEL_ROW)
