# abs: absolute value; for complex arguments the real modulus.
# No error handler: the host path uses the silent classic handler.
crux_function(abs
  SUMMARY "abs: absolute value; the complex overloads return the real modulus."
  KIND v11
  HANDLER silent
  TYPES h s d c:s z:d
  CLASSIC s d c z
  # Half computes through float.
  KERNELS
    h:ep:gen_fp32cast h:la:gen_fp32cast h:ha:gen_fp32cast
    s:ep:gen s:la:gen s:ha:gen
    d:ep:gen d:la:gen d:ha:gen
    c:ep:gen c:la:gen c:ha:gen
    z:ep:gen z:la:gen z:ha:gen
  SCALAR scalar/abs_bodies.hpp)
