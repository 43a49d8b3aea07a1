# Compares the functors of the device library images with the host copies.
#
#   cmake -DNM=<nm> -DOBJECTS=<obj|obj...> -DLISTS=<file.functors|...>
#         -DFUNCTION=<name> -DSTAMP=<file> -P check_host_names.cmake
#
# Every functor the host objects of one function define (external text
# symbols directly in the scalar namespace) must have a library image
# exporting the same mangled name, and every library image must have a host
# copy: the kernels find the device copy under the host copy's name.  A host
# copy built per instruction set is an ifunc symbol (nm type i); its clones
# and resolver (names with a '.' suffix) are not functors of their own.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/device_image_common.cmake)

string(REPLACE "|" ";" objects "${OBJECTS}")
string(REPLACE "|" ";" lists "${LISTS}")

set(host)
foreach(o IN LISTS objects)
  crux_run_output(out ${NM} --defined-only --extern-only ${o})
  string(REPLACE "\n" ";" lines "${out}")
  foreach(l IN LISTS lines)
    if(l MATCHES "^[0-9a-fA-F]* *[TWi] ([^.]+)$")
      set(s ${CMAKE_MATCH_1})
      crux_functor_ident("${s}" ident)
      if(ident)
        list(APPEND host ${s})
      endif()
    endif()
  endforeach()
endforeach()

set(device)
foreach(f IN LISTS lists)
  file(STRINGS ${f} names)
  list(APPEND device ${names})
endforeach()

list(REMOVE_DUPLICATES host)
list(SORT host)
list(SORT device)
set(missing_device ${host})
list(REMOVE_ITEM missing_device ${device})
set(missing_host ${device})
list(REMOVE_ITEM missing_host ${host})
if(missing_device OR missing_host)
  string(REPLACE ";" "\n  " missing_device "${missing_device}")
  string(REPLACE ";" "\n  " missing_host "${missing_host}")
  message(FATAL_ERROR "${FUNCTION}: host copies and library images differ\n"
    "host copy without library image:\n  ${missing_device}\n"
    "library image without host copy:\n  ${missing_host}")
endif()
list(LENGTH device n)
file(WRITE ${STAMP} "${n} functors\n")
