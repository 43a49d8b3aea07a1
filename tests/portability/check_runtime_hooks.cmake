# Fails when library code outside src/internal/runtime_hooks.hpp (sources,
# public headers, templates of the generated glue) reaches the SYCL runtime
# beyond standard SYCL 2020: its detail namespace or headers,
# its extensions and their aspects, aspects by number, its registration
# calls and records, or the host runtime's own configuration header.
# Usage: cmake -DROOT=<source dir> -P check_runtime_hooks.cmake
set(patterns
  "sycl/detail/"
  "sycl::detail::"
  "sycl::ext::"
  "backend::ext_"
  "aspect::ext_"
  "static_cast<sycl::aspect>"
  "__sycl_"
  "crux_device_image"
  "crux_device_propert"
  "crux_offload_entry"
  "crux_host_sycl")
file(GLOB_RECURSE files
  ${ROOT}/src/*.hpp ${ROOT}/src/*.cpp ${ROOT}/src/*.h ${ROOT}/src/*.inc
  ${ROOT}/include/*.hpp ${ROOT}/include/*.h
  # templates of the generated function glue, which is library code too
  ${ROOT}/cmake/function_layers/*.in)
set(hooks ${ROOT}/src/internal/runtime_hooks.hpp)
set(found "")
foreach(f IN LISTS files)
  if(f STREQUAL hooks)
    continue()
  endif()
  file(STRINGS ${f} lines)
  set(n 0)
  foreach(line IN LISTS lines)
    math(EXPR n "${n} + 1")
    foreach(p IN LISTS patterns)
      string(FIND "${line}" "${p}" at)
      if(NOT at EQUAL -1)
        file(RELATIVE_PATH rel ${ROOT} ${f})
        string(APPEND found "  ${rel}:${n}: ${p}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Runtime interfaces beyond SYCL 2020 used outside "
    "src/internal/runtime_hooks.hpp (add a hook there instead):\n${found}")
endif()
message(STATUS "only src/internal/runtime_hooks.hpp reaches beyond SYCL 2020")
