# cos: the cosine, with the caller's error handler last.  The scalar functors
# share their tables and large-argument paths with the sine (../trig).
crux_function(cos
  SUMMARY "cos: the cosine, with the caller's error handler last."
  KIND v11
  HANDLER reporting
  TYPES h s d c z
  CLASSIC s d c z
  # The half variants are gen without fp32cast (on a CPU queue only the
  # cyclic slice mode reaches them).  Float ha exists only as fp64only; float
  # ep and la also as nofp64, which the dispatch engine never selects.  No
  # complex kernels: complex cosines run on the host classic path.
  KERNELS
    h:ep:gen h:la:gen h:ha:gen
    s:ep:gen s:ep:nofp64 s:la:gen s:la:nofp64 s:ha:fp64only
    d:ep:gen d:la:gen d:ha:gen
  # The kernel loops inline the scalar bodies; without -ftrapping-math's
  # guard on speculated operations the compiler may make their selects
  # branch-free (no result changes).
  KERNEL_OPTIONS -fno-trapping-math
  SCALAR scalar/cos_bodies.hpp)
