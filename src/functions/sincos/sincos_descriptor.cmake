# sincos: the sine of every element into the first output and its cosine
# into the second, with the caller's error handler last (a fixed-up element
# gets the fix-up in the first output and sqrt(1 - fixup^2) in the second).
crux_function(sincos
  SUMMARY "sincos: the sine and the cosine of every element, y[i] = sin(a[i]), z[i] = cos(a[i])."
  KIND v12
  HANDLER reporting
  TYPES h s d
  # No half host path.
  CLASSIC s d
  CLASSIC_NAME SinCos
  # The half variants compute through float inside their functors but are
  # keyed plain gen (on a CPU queue half runs only in cyclic slice mode).
  # Float ha exists only as fp64only; the nofp64 float variants are
  # registered although the engine never forms a nofp64 candidate.  Order:
  # the order of the table rows.
  KERNELS
    h:ep:gen h:la:gen h:ha:gen
    s:ep:gen s:ep:nofp64 s:la:gen s:la:nofp64 s:ha:fp64only
    d:ep:gen d:la:gen d:ha:gen
  # The kernel loops inline the bodies; without trapping math the compiler
  # may if-convert their selects (no result changes).
  KERNEL_OPTIONS -fno-trapping-math
  SCALAR scalar/sincos_bodies.hpp)
