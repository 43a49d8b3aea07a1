# One public function = one descriptor, src/functions/<f>/<f>_descriptor.cmake,
# holding a single call:
#
#   crux_function(<name>
#     SUMMARY  "<one line for the public header>"
#     KIND     v11 | v21                 one or two input vectors, one output
#     HANDLER  silent | reporting        reporting: the overloads take an error
#                                        handler and the host path reports
#                                        statuses through the classic handler
#     TYPES    <t>[:<u>]...              type pairs of the public overloads, as
#                                        element letters (h half, s float,
#                                        d double, c complex float, z complex
#                                        double); <u> is the output letter when
#                                        it differs from the input's
#     CLASSIC  <t>...                    letters with a host path over the core
#                                        library's vm<t><Name>_64 / vm<t><Name>I_64
#     [CLASSIC_NAME <Name>]              <Name> when it is not <name> capitalised
#     [KERNELS <t>:<acc>:<feature>...]   GPU kernel variants, in dispatch-row
#                                        order; feature is gen, nolut, nofp64,
#                                        fp64only, gen_fp32cast,
#                                        nofp64_fp32cast or fp64only_fp32cast
#     [SCALAR <headers>...]              the freestanding headers (usually
#                                        scalar/<name>_bodies.hpp) that define
#                                        impl::<name>_<t>_<acc>_<feature>_body
#                                        inline for every kernel variant
#     [KERNEL_OPTIONS <options>...]      extra options of the GPU entries
#     [SOURCES <sources>...])            anything else the function needs
#
# Everything else is generated into the build tree from the templates
# in cmake/function_layers/: the descriptor's X-macro lists
# (functions/<f>/<f>_descriptor.hpp), the internal declarations
# (functions/<f>/<f>.hpp), one translation unit per layer (dispatcher and
# public overloads, host entries, GPU entries, OpenMP C entries), with SCALAR
# the declarations of the exported scalar functors scalar::<variant>
# (functions/<f>/scalar/<f>_scalar.hpp) and their definitions, each a call of
# its inline body through impl::per_isa (functions/<f>/scalar/<f>_functors.cpp,
# the sources of the object library crux_scalar_<f> and of the device
# images), the public
# header veld/crux/vm/functions/<f>.hpp and, once every descriptor is read,
# the umbrella's function list veld/crux/vm/functions.hpp
# (crux_finish_functions).
#
# Global properties read by other folders: CRUX_FUNCTIONS (every
# descriptor), CRUX_PUBLIC_FUNCTIONS (those with public overloads, i.e. a
# KIND), CRUX_SCALAR_FUNCTIONS (those with scalar functors), CRUX_KIND_<f>
# (the kind of a function with public overloads).
#
# A descriptor without KIND (and so without TYPES, CLASSIC, KERNELS) builds
# the function's scalar functors alone, while its entry side is to come; its
# SCALAR sources are then hand-written functor sources (.cpp) with their own
# declarations header.
#
# The kernel variants join the dispatch table, and the GPU entries are built,
# when the function has scalar functors (SCALAR): the kernels run them.

# Internal generated sources and headers; public generated headers go where
# the install rules pick them up with include/.
set(CRUX_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
set(CRUX_GENERATED_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)
set(CRUX_FUNCTION_TEMPLATES ${CMAKE_CURRENT_LIST_DIR}/function_layers)

# Element letters: C++ type of the public overloads, type of the classic
# function.  Half has no classic type (no host path).
set(_crux_type_h "sycl::half")
set(_crux_type_s "float")
set(_crux_type_d "double")
set(_crux_type_c "std::complex<float>")
set(_crux_type_z "std::complex<double>")
set(_crux_classic_type_s "float")
set(_crux_classic_type_d "double")
set(_crux_classic_type_c "_CRUX_Complex8")
set(_crux_classic_type_z "_CRUX_Complex16")

function(_crux_letter_type letter out)
  if(NOT DEFINED _crux_type_${letter})
    message(FATAL_ERROR "crux_function: unknown element letter '${letter}'")
  endif()
  set(${out} "${_crux_type_${letter}}" PARENT_SCOPE)
endfunction()

# The scalar functors (freestanding sources, src/internal/prelude.hpp only)
# as the object library crux_scalar_<name>: linked into the library (the
# exported host copies), reusable by tests and the core stand-in, and the
# sources of the device images.
function(_crux_scalar_library name dir)
  set(sources ${ARGN})
  list(TRANSFORM sources PREPEND ${dir}/ REGEX "^[^/]")
  add_library(crux_scalar_${name} OBJECT ${sources})
  # The bodies and the prelude come from the header-only crux_scalar_bodies;
  # its directories are copied into the target's own, which the device-image
  # rules read (cmake/CruxDeviceImages.cmake).
  target_include_directories(crux_scalar_${name} PUBLIC
    $<TARGET_PROPERTY:crux_scalar_bodies,INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_options(crux_scalar_${name} PRIVATE -O3)
  target_sources(crux_sycl_vm PRIVATE $<TARGET_OBJECTS:crux_scalar_${name}>)
  set_property(GLOBAL APPEND PROPERTY CRUX_SCALAR_FUNCTIONS ${name})
endfunction()

function(crux_function name)
  # PARSE_ARGV keeps a semicolon inside the summary.
  cmake_parse_arguments(PARSE_ARGV 1 F "" "SUMMARY;KIND;HANDLER;CLASSIC_NAME"
    "TYPES;CLASSIC;KERNELS;SCALAR;KERNEL_OPTIONS;SOURCES")
  set(dir ${CMAKE_CURRENT_LIST_DIR})
  set(gen ${CRUX_GENERATED_DIR}/src/functions/${name})
  set(descriptor_file src/functions/${name}/${name}_descriptor.cmake)
  if(NOT F_KIND)
    # A function whose entry side is still to come: its scalar functors alone.
    if(F_TYPES OR F_CLASSIC OR F_KERNELS OR NOT F_SCALAR)
      message(FATAL_ERROR "crux_function(${name}): without KIND only SCALAR sources are built")
    endif()
    _crux_scalar_library(${name} ${dir} ${F_SCALAR})
    set_property(GLOBAL APPEND PROPERTY CRUX_FUNCTIONS ${name})
    return()
  endif()
  if(NOT F_KIND MATCHES "^v[0-9][0-9]$")
    message(FATAL_ERROR "crux_function(${name}): KIND is v11 or v21")
  endif()
  if(NOT F_HANDLER MATCHES "^(silent|reporting)$")
    message(FATAL_ERROR "crux_function(${name}): HANDLER is silent or reporting")
  endif()

  # Names derived from the one name.
  string(TOUPPER ${name} NAME_UPPER)
  if(F_CLASSIC_NAME)
    set(classic_name ${F_CLASSIC_NAME})
  else()
    string(SUBSTRING ${name} 0 1 head)
    string(SUBSTRING ${name} 1 -1 tail)
    string(TOUPPER ${head} head)
    set(classic_name ${head}${tail})
  endif()
  set(NAME ${name})
  set(KIND ${F_KIND})
  string(TOUPPER ${F_KIND} KIND_UPPER)
  set(HANDLER ${F_HANDLER})
  set(SUMMARY "${F_SUMMARY}")
  set(DESCRIPTOR ${descriptor_file})

  # X(f, t, Tin, Tout): the type pairs.
  set(TYPES_LIST "")
  set(PUBLIC_DECLARATIONS "")
  foreach(pair IN LISTS F_TYPES)
    string(REPLACE ":" ";" p ${pair})
    list(GET p 0 t)
    list(LENGTH p np)
    if(np GREATER 1)
      list(GET p 1 u)
    else()
      set(u ${t})
    endif()
    _crux_letter_type(${t} tin)
    _crux_letter_type(${u} tout)
    set(out_of_${t} ${tout})
    string(APPEND TYPES_LIST " \\\n    X(${name}, ${t}, ${tin}, ${tout})")
    string(APPEND PUBLIC_DECLARATIONS "CRUX_VM_DECLARE(${F_KIND}, ${F_HANDLER}, ${name}, ${tin}, ${tout})\n")
  endforeach()

  # X(f, t, Tin, Tout, CTin, CTout, classic linear, classic increment).
  set(CLASSIC_LIST "")
  foreach(t IN LISTS F_CLASSIC)
    if(NOT DEFINED out_of_${t} OR NOT DEFINED _crux_classic_type_${t})
      message(FATAL_ERROR "crux_function(${name}): classic letter '${t}' is not a classic type pair")
    endif()
    _crux_letter_type(${t} tin)
    set(tout ${out_of_${t}})
    set(ctin ${_crux_classic_type_${t}})
    # The classic output type: the classic type of the output's letter.
    foreach(l s d c z)
      if("${tout}" STREQUAL "${_crux_type_${l}}")
        set(ctout ${_crux_classic_type_${l}})
      endif()
    endforeach()
    string(APPEND CLASSIC_LIST
      " \\\n    X(${name}, ${t}, ${tin}, ${tout}, ${ctin}, ${ctout}, vm${t}${classic_name}_64, vm${t}${classic_name}I_64)")
  endforeach()

  # X(f, t, acc, feature, feature bits).
  set(KERNELS_LIST "")
  set(FUNCTOR_DECLARATIONS "")
  set(FUNCTOR_DEFINITIONS "")
  foreach(k IN LISTS F_KERNELS)
    string(REPLACE ":" ";" p ${k})
    list(LENGTH p np)
    if(NOT np EQUAL 3)
      message(FATAL_ERROR "crux_function(${name}): kernel '${k}' is not <t>:<acc>:<feature>")
    endif()
    list(GET p 0 t)
    list(GET p 1 acc)
    list(GET p 2 feature)
    if(NOT DEFINED out_of_${t})
      message(FATAL_ERROR "crux_function(${name}): kernel '${k}' has no type pair")
    endif()
    if(NOT acc MATCHES "^(ep|la|ha)$")
      message(FATAL_ERROR "crux_function(${name}): kernel '${k}': accuracy is ep, la or ha")
    endif()
    string(APPEND KERNELS_LIST " \\\n    X(${name}, ${t}, ${acc}, ${feature}, CRUX_VM_FEATURE_BITS_${feature})")
    _crux_letter_type(${t} tin)
    set(functor "${F_KIND}, ${name}_${t}_${acc}_${feature}, ${tin}, ${out_of_${t}}")
    string(APPEND FUNCTOR_DECLARATIONS "CRUX_SCALAR_DECLARE_FUNCTOR(${functor})\n")
    string(APPEND FUNCTOR_DEFINITIONS "CRUX_SCALAR_DEFINE_FUNCTOR(${functor})\n")
  endforeach()

  if(F_SCALAR)
    set(ROWS "CRUX_VM_${NAME_UPPER}_CLASSIC(CRUX_VM_HOST_ROWS) CRUX_VM_${NAME_UPPER}_KERNELS(CRUX_VM_KERNEL_ROW)")
    set(KERNEL_DECLARATIONS "CRUX_VM_${NAME_UPPER}_KERNELS(CRUX_VM_DECLARE_KERNEL_ENTRY)")
  else()
    set(ROWS "CRUX_VM_${NAME_UPPER}_CLASSIC(CRUX_VM_HOST_ROWS)")
    set(KERNEL_DECLARATIONS "")
  endif()

  # The scalar headers the GPU entries and the functors include: the inline
  # bodies (SCALAR) and the generated declarations of the functors.
  set(SCALAR_INCLUDES "")
  set(SCALAR_HEADERS_TEXT "")
  foreach(h IN LISTS F_SCALAR)
    if(NOT h MATCHES "\\.hpp$" OR NOT EXISTS ${dir}/${h})
      message(FATAL_ERROR "crux_function(${name}): SCALAR names the bodies headers of the "
        "kernel variants (e.g. scalar/${name}_bodies.hpp); '${h}' is not one.  The functors "
        "scalar::<variant> are generated from KERNELS.")
    endif()
    string(APPEND SCALAR_INCLUDES "#include \"functions/${name}/${h}\"\n")
    list(APPEND SCALAR_HEADERS_TEXT ${h})
  endforeach()
  string(REPLACE ";" ", " SCALAR_HEADERS_TEXT "${SCALAR_HEADERS_TEXT}")
  if(F_SCALAR)
    string(APPEND SCALAR_INCLUDES "#include \"functions/${name}/scalar/${name}_scalar.hpp\"\n")
    if(EXISTS ${dir}/scalar/${name}_scalar.hpp)
      message(FATAL_ERROR "crux_function(${name}): scalar/${name}_scalar.hpp is generated "
        "from KERNELS; remove the hand-written one from the source tree")
    endif()
  endif()

  set(layers ${name}_dispatch.cpp ${name}_host_entries.cpp ${name}_omp_entries.cpp)
  if(F_SCALAR)
    list(APPEND layers ${name}_gpu_entries.cpp)
  endif()
  set(outputs ${name}_descriptor.hpp ${name}.hpp ${layers})
  foreach(out IN LISTS outputs)
    string(REPLACE "${name}" "function" template ${out})
    configure_file(${CRUX_FUNCTION_TEMPLATES}/${template}.in ${gen}/${out} @ONLY)
  endforeach()
  if(F_SCALAR)
    configure_file(${CRUX_FUNCTION_TEMPLATES}/function_scalar.hpp.in ${gen}/scalar/${name}_scalar.hpp @ONLY)
    configure_file(${CRUX_FUNCTION_TEMPLATES}/function_functors.cpp.in ${gen}/scalar/${name}_functors.cpp @ONLY)
  endif()
  configure_file(${CRUX_FUNCTION_TEMPLATES}/public.hpp.in
    ${CRUX_GENERATED_INCLUDE_DIR}/veld/crux/vm/functions/${name}.hpp @ONLY)

  foreach(layer IN LISTS layers)
    target_sources(crux_sycl_vm PRIVATE ${gen}/${layer})
  endforeach()
  if(F_SCALAR)
    set_source_files_properties(${gen}/${name}_gpu_entries.cpp
      TARGET_DIRECTORY crux_sycl_vm PROPERTIES COMPILE_OPTIONS "-O3;${F_KERNEL_OPTIONS}")
  endif()
  foreach(src IN LISTS F_SOURCES)
    target_sources(crux_sycl_vm PRIVATE ${dir}/${src})
  endforeach()
  if(F_SCALAR)
    _crux_scalar_library(${name} ${dir} ${gen}/scalar/${name}_functors.cpp)
  endif()
  set_property(GLOBAL APPEND PROPERTY CRUX_FUNCTIONS ${name})
  set_property(GLOBAL APPEND PROPERTY CRUX_PUBLIC_FUNCTIONS ${name})
  set_property(GLOBAL PROPERTY CRUX_KIND_${name} ${F_KIND})
endfunction()

# An internal operation (namespace vm::detail, no accuracy variants, no
# classic function, no OpenMP C entries) = one descriptor,
# src/functions/<f>/<f>_descriptor.cmake, holding a single call:
#
#   crux_operation(<name>
#     SUMMARY  "<one line for the internal header>"
#     KIND     v31                       the argument kind (three inputs)
#     TYPES    <t>...                    element letters (s d c z)
#     SCALAR   <headers>...              the freestanding headers that define
#                                        impl::<name>_<t>_body inline; the
#                                        functors scalar::<name>_<t> are generated
#     SOURCES  <sources>...)             the host loops
#                                        cpu::zanth::special::<name>_<t>_{linear,strided}
#
# Generated from cmake/function_layers/operation_*.in: the descriptor's lists
# (CRUX_VM_<F>_{KIND,OPS,ROWS}), the internal header functions/<f>/<f>.hpp
# (the 24 overloads detail::<f>(sycl::queue&, ...), the dispatcher, the host
# and GPU entries, the host loops), the dispatcher with the overloads, the
# host entries cpu::zanth::<f>_<t> (the kind's host driver over the host loops,
# silent, classic mode 0) and the GPU entries gpu::zanth::<f>_<t> (kernels
# inline the bodies).  The dispatch table binds the three accuracies of each
# letter's host key and gen kernel key to the one entry of that letter.
# Global properties: CRUX_OPERATIONS, CRUX_KIND_<f>; the operation is also in
# CRUX_FUNCTIONS and CRUX_SCALAR_FUNCTIONS.
function(crux_operation name)
  cmake_parse_arguments(PARSE_ARGV 1 F "" "SUMMARY;KIND" "TYPES;SCALAR;SOURCES")
  set(dir ${CMAKE_CURRENT_LIST_DIR})
  set(gen ${CRUX_GENERATED_DIR}/src/functions/${name})
  if(NOT F_KIND STREQUAL "v31")
    message(FATAL_ERROR "crux_operation(${name}): KIND is v31")
  endif()
  if(NOT F_SCALAR OR NOT F_TYPES)
    message(FATAL_ERROR "crux_operation(${name}): TYPES and SCALAR are required")
  endif()
  string(TOUPPER ${name} NAME_UPPER)
  set(NAME ${name})
  set(KIND ${F_KIND})
  string(TOUPPER ${F_KIND} KIND_UPPER)
  set(SUMMARY "${F_SUMMARY}")
  set(DESCRIPTOR src/functions/${name}/${name}_descriptor.cmake)
  # X(f, t, T, CT): element type and classic element type of each letter;
  # one exported functor scalar::<name>_<t> per letter.
  set(OPS_LIST "")
  set(FUNCTOR_DECLARATIONS "")
  set(FUNCTOR_DEFINITIONS "")
  foreach(t IN LISTS F_TYPES)
    if(NOT DEFINED _crux_classic_type_${t})
      message(FATAL_ERROR "crux_operation(${name}): letter '${t}' has no classic element type")
    endif()
    _crux_letter_type(${t} T)
    string(APPEND OPS_LIST " \\\n    X(${name}, ${t}, ${T}, ${_crux_classic_type_${t}})")
    string(APPEND FUNCTOR_DECLARATIONS "CRUX_SCALAR_DECLARE_FUNCTOR(${F_KIND}, ${name}_${t}, ${T}, ${T})\n")
    string(APPEND FUNCTOR_DEFINITIONS "CRUX_SCALAR_DEFINE_FUNCTOR(${F_KIND}, ${name}_${t}, ${T}, ${T})\n")
  endforeach()
  set(SCALAR_INCLUDES "")
  set(SCALAR_HEADERS_TEXT "")
  foreach(h IN LISTS F_SCALAR)
    if(NOT h MATCHES "\\.hpp$" OR NOT EXISTS ${dir}/${h})
      message(FATAL_ERROR "crux_operation(${name}): SCALAR names the bodies headers; '${h}' is not one")
    endif()
    string(APPEND SCALAR_INCLUDES "#include \"functions/${name}/${h}\"\n")
    list(APPEND SCALAR_HEADERS_TEXT ${h})
  endforeach()
  string(REPLACE ";" ", " SCALAR_HEADERS_TEXT "${SCALAR_HEADERS_TEXT}")
  string(APPEND SCALAR_INCLUDES "#include \"functions/${name}/scalar/${name}_scalar.hpp\"\n")
  set(layers ${name}_dispatch.cpp ${name}_host_entries.cpp ${name}_gpu_entries.cpp)
  set(outputs ${name}_descriptor.hpp ${name}.hpp ${layers})
  foreach(out IN LISTS outputs)
    string(REPLACE "${name}" "operation" template ${out})
    configure_file(${CRUX_FUNCTION_TEMPLATES}/${template}.in ${gen}/${out} @ONLY)
  endforeach()
  configure_file(${CRUX_FUNCTION_TEMPLATES}/function_scalar.hpp.in ${gen}/scalar/${name}_scalar.hpp @ONLY)
  configure_file(${CRUX_FUNCTION_TEMPLATES}/function_functors.cpp.in ${gen}/scalar/${name}_functors.cpp @ONLY)
  foreach(layer IN LISTS layers)
    target_sources(crux_sycl_vm PRIVATE ${gen}/${layer})
  endforeach()
  set_source_files_properties(${gen}/${name}_gpu_entries.cpp
    TARGET_DIRECTORY crux_sycl_vm PROPERTIES COMPILE_OPTIONS "-O3")
  foreach(src IN LISTS F_SOURCES)
    target_sources(crux_sycl_vm PRIVATE ${dir}/${src})
  endforeach()
  _crux_scalar_library(${name} ${dir} ${gen}/scalar/${name}_functors.cpp)
  set_property(GLOBAL APPEND PROPERTY CRUX_FUNCTIONS ${name})
  set_property(GLOBAL APPEND PROPERTY CRUX_OPERATIONS ${name})
  set_property(GLOBAL PROPERTY CRUX_KIND_${name} ${F_KIND})
endfunction()

# The umbrella's function list: one include per descriptor, in name order.
function(crux_finish_functions)
  get_property(functions GLOBAL PROPERTY CRUX_PUBLIC_FUNCTIONS)
  list(SORT functions)
  set(content "// Generated from the function descriptors (src/functions/<f>/<f>_descriptor.cmake):\n// the public header of every function.\n#pragma once\n\n")
  foreach(f IN LISTS functions)
    string(APPEND content "#include <veld/crux/vm/functions/${f}.hpp>\n")
  endforeach()
  crux_write_if_changed(${CRUX_GENERATED_INCLUDE_DIR}/veld/crux/vm/functions.hpp "${content}")
endfunction()
