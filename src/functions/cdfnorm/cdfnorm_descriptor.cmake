# cdfnorm: the normal distribution function Phi(x) = erfc(-x/sqrt 2)/2, with
# the caller's error handler last.
crux_function(cdfnorm
  SUMMARY "cdfnorm: the cumulative distribution function of the standard normal distribution, with the caller's error handler last."
  KIND v11
  HANDLER reporting
  TYPES h s d
  # No half host path.
  CLASSIC s d
  CLASSIC_NAME CdfNorm
  # As erfc's: float in single precision, half through float, both keyed
  # fp64only.
  KERNELS
    h:ep:fp64only_fp32cast h:la:fp64only_fp32cast h:ha:fp64only_fp32cast
    s:ep:fp64only s:la:fp64only s:ha:fp64only
    d:ep:gen d:la:gen d:ha:gen
  KERNEL_OPTIONS -fno-trapping-math
  SCALAR scalar/cdfnorm_bodies.hpp)
