// ln: the natural logarithm.
//
// Descriptor: everything the shared layers need to instantiate ln.
//   name                 ln
//   kind                 v11 (one input vector, one output vector)
//   error handler        yes (the host path uses the reporting classic handler)
//   type pairs           half, float, double, complex float, complex double,
//                        each to itself
#pragma once

#include <complex>

#include <sycl/sycl.hpp>

#include <crux_core.h>

// Host classic handler variant: silent_handler or reporting_handler.
#define CRUX_VM_LN_HANDLER reporting_handler

// Type pairs of the public overloads: X(f, t, Tin, Tout).
#define CRUX_VM_LN_TYPES(X)                                    \
    X(ln, h, sycl::half, sycl::half)                           \
    X(ln, s, float, float)                                     \
    X(ln, d, double, double)                                   \
    X(ln, c, std::complex<float>, std::complex<float>)         \
    X(ln, z, std::complex<double>, std::complex<double>)

// Classic bindings of the host path (and of the OpenMP C entries):
// X(f, t, Tin, Tout, CTin, CTout, classic linear, classic increment).
// There is no half host path.
#define CRUX_VM_LN_CLASSIC(X)                                                                                      \
    X(ln, s, float, float, float, float, vmsLn_64, vmsLnI_64)                                                      \
    X(ln, d, double, double, double, double, vmdLn_64, vmdLnI_64)                                                 \
    X(ln, c, std::complex<float>, std::complex<float>, _CRUX_Complex8, _CRUX_Complex8, vmcLn_64, vmcLnI_64)        \
    X(ln, z, std::complex<double>, std::complex<double>, _CRUX_Complex16, _CRUX_Complex16, vmzLn_64, vmzLnI_64)

// Kernel variants: X(f, t, acc, feature, feature bits).  The half variants
// compute through float inside their functors, so they are keyed gen, not
// gen_fp32cast.  The nofp64 float variants are registered although the
// engine never forms a nofp64 candidate.  Double ep and la exist as nolut
// (reached on GPUs) and gen (reached on CPU devices in cyclic slice mode);
// complex double ha only as nolut.  Order: the order of the table rows.
#define CRUX_VM_LN_KERNELS(X)     \
    X(ln, h, ep, gen, 0x100)      \
    X(ln, h, la, gen, 0x100)      \
    X(ln, h, ha, gen, 0x100)      \
    X(ln, s, ep, gen, 0x100)      \
    X(ln, s, ep, nofp64, 0x200)   \
    X(ln, s, la, gen, 0x100)      \
    X(ln, s, la, nofp64, 0x200)   \
    X(ln, s, ha, gen, 0x100)      \
    X(ln, s, ha, nofp64, 0x200)   \
    X(ln, d, ep, gen, 0x100)      \
    X(ln, d, ep, nolut, 0x400)    \
    X(ln, d, la, gen, 0x100)      \
    X(ln, d, la, nolut, 0x400)    \
    X(ln, d, ha, gen, 0x100)      \
    X(ln, c, ep, gen, 0x100)      \
    X(ln, c, la, gen, 0x100)      \
    X(ln, c, ha, gen, 0x100)      \
    X(ln, z, ep, gen, 0x100)      \
    X(ln, z, la, gen, 0x100)      \
    X(ln, z, ha, nolut, 0x400)

// The 32 dispatch rows: the twelve host classic keys, then the twenty kernel
// variants.
#define CRUX_VM_LN_ROWS CRUX_VM_LN_CLASSIC(CRUX_VM_HOST_ROWS) CRUX_VM_LN_KERNELS(CRUX_VM_KERNEL_ROW)
