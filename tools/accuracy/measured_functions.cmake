# Which paths the measurements (tools/accuracy, bench/vm) use, one line per
# function. A function's scalar functors are measured as soon as its
# crux_scalar_<f> library is built; its other paths are switched on here once
# they exist:
#   API_CPU         the public API on a CPU queue (the host classic path:
#                   needs the core library's classic functions)
#   API_GPU         the public API on an emulated GPU queue (needs its kernels)
#   CLASSIC <Name>  the core stand-in's vm<t><Name>_64, called directly by the
#                   benchmarks
# Included by tools/accuracy and bench/vm; rewriting the same header is harmless.

set(CRUX_MEASURE_API_ROWS "")
set(CRUX_MEASURE_CLASSIC_ROWS "")
macro(crux_measure_function name)
  cmake_parse_arguments(_M "API_CPU;API_GPU" "CLASSIC" "" ${ARGN})
  set(_cpu 0)
  set(_gpu 0)
  if(_M_API_CPU)
    set(_cpu 1)
  endif()
  if(_M_API_GPU)
    set(_gpu 1)
  endif()
  if(_M_API_CPU OR _M_API_GPU)
    string(APPEND CRUX_MEASURE_API_ROWS " X(${name}, ${_cpu}, ${_gpu})")
  endif()
  if(_M_CLASSIC)
    string(APPEND CRUX_MEASURE_CLASSIC_ROWS " X(${name}, ${_M_CLASSIC})")
  endif()
endmacro()

crux_measure_function(abs API_CPU API_GPU CLASSIC Abs)
crux_measure_function(exp API_CPU API_GPU CLASSIC Exp)
crux_measure_function(ln API_CPU API_GPU CLASSIC Ln)

# The generated header the tool and the benchmarks include.
set(CRUX_MEASURE_GENERATED_DIR ${PROJECT_BINARY_DIR}/measure)
get_property(_scalar GLOBAL PROPERTY CRUX_SCALAR_FUNCTIONS)
set(_have "")
foreach(f IN LISTS _scalar)
  string(APPEND _have "#define CRUX_MEASURE_HAVE_${f} 1\n")
endforeach()
file(CONFIGURE OUTPUT ${CRUX_MEASURE_GENERATED_DIR}/measured_paths.hpp CONTENT
"// Generated from tools/accuracy/measured_functions.cmake.
#pragma once
// Functions with scalar functors.
${_have}
// X(f, on a CPU queue, on an emulated GPU queue): public API measured.
#define CRUX_MEASURE_API_LIST(X)${CRUX_MEASURE_API_ROWS}
// X(f, Name): the core stand-in's vm<t><Name>_64 measured.
#define CRUX_MEASURE_CLASSIC_LIST(X)${CRUX_MEASURE_CLASSIC_ROWS}
" @ONLY)
