# exp: the exponential e^x, with the caller's error handler last.
crux_function(exp
  SUMMARY "exp: the exponential e^x, with the caller's error handler last."
  KIND v11
  HANDLER reporting
  TYPES h s d c z
  CLASSIC s d c z
  # The half variants compute in half precision (gen, not gen_fp32cast).
  # Double la exists as gen (reached on CPU devices in cyclic slice mode) and
  # as nolut (reached on GPUs); complex double ha only as nolut.
  KERNELS
    h:ep:gen h:la:gen h:ha:gen
    s:ep:gen s:la:gen s:ha:gen
    d:ep:gen d:la:gen d:la:nolut d:ha:gen
    c:ep:gen c:la:gen c:ha:gen
    z:ep:gen z:la:gen z:ha:nolut
  # The kernel loops inline the scalar bodies.  Without -ftrapping-math's
  # guard on speculated operations the compiler may turn their selects into
  # branch-free code and vectorise the loops; no result changes (contraction
  # stays off, and nothing reassociates).
  KERNEL_OPTIONS -fno-trapping-math
  SCALAR scalar/exp_bodies.hpp)
