# mul: elementwise product of two vectors, y[i] = a[i] * b[i].  Real products
# are one fused multiply-add with the addend +0 (an exact zero product is +0)
# and never report; complex la and ha report 0x4 when a part of the product
# of finite operands overflows, the table-free ha also 0x1 and 0x8 on its
# slow path.  The classic multiplication vm<t>Mul_64 / vm<t>MulI_64 comes from
# the core library.
crux_function(mul
  SUMMARY "mul: elementwise product of two vectors, y[i] = a[i] * b[i], with the caller's error handler last."
  KIND v21
  HANDLER reporting
  TYPES h s d c z
  # No half host path: the half overloads need a kernel.
  CLASSIC s d c z
  # Half computes through float (gen with fp32cast).  Complex ha exists as gen
  # (reached on CPU devices in cyclic slice mode) and as nolut (reached on
  # GPUs).
  KERNELS
    h:ep:gen_fp32cast h:la:gen_fp32cast h:ha:gen_fp32cast
    s:ep:gen s:la:gen s:ha:gen
    d:ep:gen d:la:gen d:ha:gen
    c:ep:gen c:la:gen c:ha:gen c:ha:nolut
    z:ep:gen z:la:gen z:ha:gen z:ha:nolut
  # The kernel loops inline the scalar bodies (see exp_descriptor.cmake for
  # -fno-trapping-math).
  KERNEL_OPTIONS -fno-trapping-math
  SCALAR scalar/mul_bodies.hpp)
