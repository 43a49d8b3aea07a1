# sin: the sine.  The scalar functors share their tables and large-argument
# paths with the cosine (../trig).  The scalar functors only, so far: the
# entry side (KIND, HANDLER, TYPES, CLASSIC, KERNELS) joins when it exists.
crux_function(sin
  SCALAR
    scalar/sin_h.cpp
    scalar/sin_s.cpp
    scalar/sin_d.cpp)
