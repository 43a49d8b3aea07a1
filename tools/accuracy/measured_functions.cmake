# The measured functions, one row each: which paths the measurements
# (tools/accuracy, bench/vm) use and the benchmark's baselines.  A function's
# scalar functors are measured as soon as it has a row in
# tools/accuracy/function_table.cpp; the rest is switched on here:
#   API_CPU            the public API on a CPU queue (the host classic path:
#                      needs the core library's classic functions)
#   API_GPU            the public API on an emulated GPU queue (needs its kernels)
#   CLASSIC <Name>     the core stand-in's vm<t><Name>_64, called directly by the
#                      benchmarks
#   REAL_ONLY          the classic functions exist for float and double only
#   RANGE <lo> <hi>    the benchmark inputs (each part), log-uniform when lo > 0
#   LIBM <callable>    the C/C++ library's function, the plain-loop baseline
#                      (half arguments go through float)
#   INPUTS 2           a two-input function y = f(a, b) (LIBM then takes two
#                      arguments)
#   SLEEF <name> <ulp> <ep ulp>   SLEEF's Sleef_<name>{f,d}<width>_<ulp>, the
#                      baseline of ha and la, and of ep (u10 where SLEEF has no
#                      u35 form)
# Included by tools/accuracy and bench/vm; rewriting the same header is harmless.

set(CRUX_MEASURE_API_ROWS "")
set(CRUX_MEASURE_CLASSIC_ROWS "")
set(CRUX_MEASURE_CLASSIC_REAL_ROWS "")
set(CRUX_MEASURE_BENCH_ROWS "")
set(CRUX_MEASURE_SLEEF_ROWS "")
macro(crux_measure_function name)
  cmake_parse_arguments(_M "API_CPU;API_GPU;REAL_ONLY" "CLASSIC;LIBM;INPUTS" "RANGE;SLEEF" ${ARGN})
  if(NOT _M_INPUTS)
    set(_M_INPUTS 1)
  endif()
  set(_cpu 0)
  set(_gpu 0)
  if(_M_API_CPU)
    set(_cpu 1)
  endif()
  if(_M_API_GPU)
    set(_gpu 1)
  endif()
  if(_M_API_CPU OR _M_API_GPU)
    string(APPEND CRUX_MEASURE_API_ROWS " \\\n  X(${name}, ${_cpu}, ${_gpu})")
  endif()
  if(_M_CLASSIC AND _M_REAL_ONLY)
    string(APPEND CRUX_MEASURE_CLASSIC_REAL_ROWS " \\\n  X(${name}, ${_M_CLASSIC})")
  elseif(_M_CLASSIC)
    string(APPEND CRUX_MEASURE_CLASSIC_ROWS " \\\n  X(${name}, ${_M_CLASSIC})")
  endif()
  if(_M_RANGE AND _M_LIBM)
    list(GET _M_RANGE 0 _lo)
    list(GET _M_RANGE 1 _hi)
    string(APPEND CRUX_MEASURE_BENCH_ROWS " \\\n  X(${name}, ${_M_INPUTS}, ${_lo}, ${_hi}, ${_M_LIBM})")
  endif()
  if(_M_SLEEF)
    list(JOIN _M_SLEEF ", " _sleef)
    string(APPEND CRUX_MEASURE_SLEEF_ROWS " \\\n  X(${name}, ${_M_INPUTS}, ${_sleef})")
  endif()
endmacro()

crux_measure_function(abs API_CPU API_GPU CLASSIC Abs RANGE -1e3 1e3 LIBM std::abs)
crux_measure_function(cos API_CPU API_GPU CLASSIC Cos RANGE -1e4 1e4 LIBM std::cos SLEEF cos u10 u35)
crux_measure_function(exp API_CPU API_GPU CLASSIC Exp RANGE -50 50 LIBM std::exp SLEEF exp u10 u10)
crux_measure_function(sin API_CPU API_GPU CLASSIC Sin RANGE -1e4 1e4 LIBM std::sin SLEEF sin u10 u35)
crux_measure_function(ln API_CPU API_GPU CLASSIC Ln RANGE 1e-3 1e3 LIBM std::log SLEEF log u10 u35)
# SLEEF's square roots are u05 and u35: u05 stands in for the u10 baseline.
crux_measure_function(sqrt API_CPU API_GPU CLASSIC Sqrt RANGE 1e-3 1e3 LIBM std::sqrt SLEEF sqrt u05 u35)
# SLEEF's complementary error function is u15 only: it stands in for every
# baseline.
crux_measure_function(erfc API_CPU API_GPU REAL_ONLY CLASSIC Erfc RANGE -5 9 LIBM std::erfc SLEEF erfc u15 u15)
# The C library has no normal distribution function: its expression through
# erfc (bench/vm) is the plain-loop baseline; SLEEF has none.
crux_measure_function(cdfnorm API_CPU API_GPU REAL_ONLY CLASSIC CdfNorm RANGE -9 6 LIBM crux_bench::cdfnorm_by_erfc)
# Two inputs; the plain loop y = a + b stands for the C library (SLEEF has no
# addition).
crux_measure_function(add INPUTS 2 API_CPU API_GPU CLASSIC Add RANGE -1e3 1e3 LIBM std::plus<>{})
# SLEEF's pow is u10 only: it stands for the ep baseline too.
crux_measure_function(pow INPUTS 2 API_CPU API_GPU CLASSIC Pow RANGE 0.25 4 LIBM std::pow SLEEF pow u10 u10)
# y = a - b: the plain loop stands for the C library (SLEEF has no subtraction).
crux_measure_function(sub INPUTS 2 API_CPU API_GPU CLASSIC Sub RANGE -1e3 1e3 LIBM std::minus<>{})
crux_measure_function(div INPUTS 2 API_CPU API_GPU CLASSIC Div RANGE 1 1e3 LIBM std::divides<>{})
crux_measure_function(mul INPUTS 2 API_CPU API_GPU CLASSIC Mul RANGE -1e3 1e3 LIBM std::multiplies<>{})

# The generated headers the tool and the benchmarks include.
set(CRUX_MEASURE_GENERATED_DIR ${PROJECT_BINARY_DIR}/measure)
file(CONFIGURE OUTPUT ${CRUX_MEASURE_GENERATED_DIR}/measured_paths.hpp CONTENT
"// Generated from tools/accuracy/measured_functions.cmake.
#pragma once
// X(f, on a CPU queue, on an emulated GPU queue): public API measured.
#define CRUX_MEASURE_API_LIST(X)${CRUX_MEASURE_API_ROWS}
// X(f, Name): the core stand-in's vm<t><Name>_64 measured, t = s d c z
// (REAL_LIST: s d only).
#define CRUX_MEASURE_CLASSIC_LIST(X)${CRUX_MEASURE_CLASSIC_ROWS}
#define CRUX_MEASURE_CLASSIC_REAL_LIST(X)${CRUX_MEASURE_CLASSIC_REAL_ROWS}
// X(f, inputs, lo, hi, libm): benchmark input range and plain-loop baseline.
#define CRUX_MEASURE_BENCH_LIST(X)${CRUX_MEASURE_BENCH_ROWS}
// X(f, sleef name, ulp of the ha and la baseline, ulp of the ep baseline).
#define CRUX_MEASURE_SLEEF_LIST(X)${CRUX_MEASURE_SLEEF_ROWS}
" @ONLY)

# Every function with scalar functors: its functor declarations and, when it
# has one, its descriptor (the kernel list the function table reads).
crux_write_functor_header(${CRUX_MEASURE_GENERATED_DIR}/measured_functors.hpp)
