# ln: the natural logarithm, with the caller's error handler last.
crux_function(ln
  SUMMARY "ln: the natural logarithm, with the caller's error handler last."
  KIND v11
  HANDLER reporting
  TYPES h s d c z
  # There is no half host path.
  CLASSIC s d c z
  # The half variants compute through float inside their functors, so they
  # are keyed gen, not gen_fp32cast.  The nofp64 float variants are
  # registered although the engine never forms a nofp64 candidate.  Double ep
  # and la exist as nolut (reached on GPUs) and gen (reached on CPU devices in
  # cyclic slice mode); complex double ha only as nolut.  Order: the order of
  # the table rows.
  KERNELS
    h:ep:gen h:la:gen h:ha:gen
    s:ep:gen s:ep:nofp64 s:la:gen s:la:nofp64 s:ha:gen s:ha:nofp64
    d:ep:gen d:ep:nolut d:la:gen d:la:nolut d:ha:gen
    c:ep:gen c:la:gen c:ha:gen
    z:ep:gen z:la:gen z:ha:nolut
  # See exp_descriptor.cmake for the option.
  KERNEL_OPTIONS -fno-trapping-math
  SCALAR scalar/ln_bodies.hpp)
