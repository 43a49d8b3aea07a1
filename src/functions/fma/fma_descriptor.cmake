# fma: the internal fused multiply-add y[i] = a[i] * b[i] + c[i] (namespace
# vm::detail), three inputs of one element type.  One implementation serves
# every accuracy; its host path runs the library's own loops (no classic
# function, no OpenMP C entries).
crux_operation(fma
  SUMMARY "fma: elementwise fused multiply-add y[i] = a[i] * b[i] + c[i] (internal)."
  KIND v31
  TYPES s d c z
  # The bodies of the functors scalar::fma_<t> (status 0x1 for a NaN
  # result); the GPU kernels inline them.
  SCALAR scalar/fma_bodies.hpp
  # The host loops cpu::zanth::special::fma_<t>_{linear,strided}.
  SOURCES fma_host_loops.cpp)
