# div: elementwise quotient of two vectors, y[i] = a[i] / b[i].  Real types
# report 0x2 for a zero divisor; complex la and ha report 0x4 when a part of
# the quotient of finite operands overflows.  The classic division
# vm<t>Div_64 / vm<t>DivI_64 comes from the core library.
crux_function(div
  SUMMARY "div: elementwise quotient of two vectors, y[i] = a[i] / b[i], with the caller's error handler last."
  KIND v21
  HANDLER reporting
  TYPES h s d c z
  # No half host path: the half overloads need a kernel.
  CLASSIC s d c z
  # Half computes in float between two conversions.  The nofp64 variants are
  # never selected by the dispatch engine (it builds no nofp64 candidate) but
  # are entries of the table; float ha needs double (fp64only).
  KERNELS
    h:ep:gen_fp32cast h:ep:nofp64_fp32cast h:la:gen_fp32cast h:la:nofp64_fp32cast
    h:ha:gen_fp32cast h:ha:nofp64_fp32cast
    s:ep:gen s:ep:nofp64 s:la:gen s:la:nofp64 s:ha:fp64only
    d:ep:gen d:la:gen d:ha:gen
    c:ep:gen c:la:gen c:ha:gen
    z:ep:gen z:la:gen z:ha:gen
  # The kernel loops inline the scalar bodies (see exp_descriptor.cmake for
  # -fno-trapping-math).
  KERNEL_OPTIONS -fno-trapping-math
  SCALAR scalar/div_bodies.hpp)
