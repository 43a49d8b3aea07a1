# crux_scalar_bodies: the scalar algorithms as a header-only target at the
# bottom of the build graph.  Every function's freestanding scalar headers
# (src/functions/<f>/scalar/, src/functions/trig/, the shared constants in
# src/internal/numeric.hpp) include only src/internal/prelude.hpp, which needs
# nothing but the freestanding half type of the SYCL stand-in.  The library's
# functors, the device images and the core stand-in all take the bodies from
# here, so the core links this target instead of reaching into src/.  The
# generated declarations of the exported functors (functions/<f>/scalar/
# <f>_scalar.hpp, from the descriptors' kernel lists) are freestanding too.
add_library(crux_scalar_bodies INTERFACE)
target_include_directories(crux_scalar_bodies INTERFACE
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/src>
  $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/generated/src>
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/platform/sycl/include>)
