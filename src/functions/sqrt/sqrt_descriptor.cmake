# sqrt: the square root, with the caller's error handler last.
crux_function(sqrt
  SUMMARY "sqrt: the square root, with the caller's error handler last."
  KIND v11
  HANDLER reporting
  TYPES h s d c z
  # There is no half host path.
  CLASSIC s d c z
  # Half computes in float between two conversions, keyed gen with fp32cast.
  KERNELS
    h:ep:gen_fp32cast h:la:gen_fp32cast h:ha:gen_fp32cast
    s:ep:gen s:la:gen s:ha:gen
    d:ep:gen d:la:gen d:ha:gen
    c:ep:gen c:la:gen c:ha:gen
    z:ep:gen z:la:gen z:ha:gen
  # The kernel loops inline the scalar bodies (see exp_descriptor.cmake for
  # -fno-trapping-math).  -fno-math-errno lets the square roots compile to the
  # instruction, without a call that sets errno for negative arguments, so
  # the loops vectorise; no result changes.
  KERNEL_OPTIONS -fno-trapping-math -fno-math-errno
  SCALAR scalar/sqrt_bodies.hpp)
