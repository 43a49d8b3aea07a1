# erfc: the complementary error function 1 - erf(x), with the caller's error
# handler last.
crux_function(erfc
  SUMMARY "erfc: the complementary error function 1 - erf(x), with the caller's error handler last."
  KIND v11
  HANDLER reporting
  TYPES h s d
  # No half host path.
  CLASSIC s d
  # Float computes in single precision (double only on the ha tail) and half
  # through float; both are keyed fp64only, so on a CPU queue they run as
  # kernels only in cyclic slice mode (half always: its fp32cast keys).
  KERNELS
    h:ep:fp64only_fp32cast h:la:fp64only_fp32cast h:ha:fp64only_fp32cast
    s:ep:fp64only s:la:fp64only s:ha:fp64only
    d:ep:gen d:la:gen d:ha:gen
  # See exp: lets the compiler if-convert the bodies' selects; no result
  # changes.
  KERNEL_OPTIONS -fno-trapping-math
  SCALAR scalar/erfc_bodies.hpp)
