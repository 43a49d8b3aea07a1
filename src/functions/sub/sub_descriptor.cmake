# sub: elementwise difference of two vectors, y[i] = a[i] - b[i]; complex
# differences subtract the real parts and the imaginary parts, one IEEE
# subtraction each.  The classic subtraction vm<t>Sub_64 / vm<t>SubI_64 comes
# from the core library.
crux_function(sub
  SUMMARY "sub: elementwise difference of two vectors, y[i] = a[i] - b[i] (complex: the difference of each part)."
  KIND v21
  HANDLER reporting
  TYPES h s d c z
  # No half host path: the half overloads need a kernel.
  CLASSIC s d c z
  # Half computes through float (feature gen with fp32cast).
  KERNELS
    h:ep:gen_fp32cast h:la:gen_fp32cast h:ha:gen_fp32cast
    s:ep:gen s:la:gen s:ha:gen
    d:ep:gen d:la:gen d:ha:gen
    c:ep:gen c:la:gen c:ha:gen
    z:ep:gen z:la:gen z:ha:gen
  # The kernel loops of the GPU entries inline the scalar bodies.
  SCALAR scalar/sub_bodies.hpp)
