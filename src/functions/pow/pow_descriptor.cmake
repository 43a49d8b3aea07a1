# pow: the power a^b of two vectors, base a and exponent b, with the caller's
# error handler last.  The scalar functors read their tables from
# ../pow_common (shared with powx).
crux_function(pow
  SUMMARY "pow: the power y[i] = a[i]^b[i] of two vectors (base a, exponent b), with the caller's error handler last."
  KIND v21
  HANDLER reporting
  TYPES h s d c z
  # No half host path; complex power has no kernels and always takes the
  # host path.
  CLASSIC s d c z
  # Half computes through float (gen with fp32cast).  Float ep exists only as
  # gen, float la as gen and nolut, float ha as fp64only and nolut, double as
  # gen and nolut at every accuracy: on a GPU with double support the nolut
  # rows are tried first; the gen and fp64only rows run on a CPU device in
  # cyclic slice mode.  Order: the order of the table rows.
  KERNELS
    h:ep:gen_fp32cast h:la:gen_fp32cast h:ha:gen_fp32cast
    s:ep:gen s:la:gen s:la:nolut s:ha:fp64only s:ha:nolut
    d:ep:gen d:ep:nolut d:la:gen d:la:nolut d:ha:gen d:ha:nolut
  KERNEL_OPTIONS -fno-trapping-math
  SCALAR scalar/pow_bodies.hpp)
