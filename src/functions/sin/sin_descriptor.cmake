# sin: the sine, with the caller's error handler last.  The scalar functors
# share their tables and large-argument paths with the cosine (../trig).
crux_function(sin
  SUMMARY "sin: the sine, with the caller's error handler last."
  KIND v11
  HANDLER reporting
  TYPES h s d c z
  # No half host path; complex sine has no kernels and always takes the host
  # path.
  CLASSIC s d c z
  # The half variants compute through float inside their functors but are
  # keyed plain gen, so on a CPU queue half sine runs only in cyclic slice
  # mode.  Float ha exists only as fp64only; the nofp64 float variants are
  # registered although the engine never forms a nofp64 candidate.  Order:
  # the order of the table rows.
  KERNELS
    h:ep:gen h:la:gen h:ha:gen
    s:ep:gen s:ep:nofp64 s:la:gen s:la:nofp64 s:ha:fp64only
    d:ep:gen d:la:gen d:ha:gen
  SCALAR scalar/sin_bodies.hpp)
