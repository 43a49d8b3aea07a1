# cos: the cosine.  The scalar functors share their tables and
# large-argument paths with the sine (../trig).  The scalar functors only,
# so far: the entry side (KIND, HANDLER, TYPES, CLASSIC, KERNELS) joins when
# it exists.
crux_function(cos
  SCALAR
    scalar/cos_h.cpp
    scalar/cos_s.cpp
    scalar/cos_d.cpp)
