# Builds the device library images of one scalar-functor source.
#
#   cmake -DSOURCE=<file.cpp> -DOUT_INC=<file.images.inc> -DOUT_LIST=<file.functors>
#         -DWORK_DIR=<dir> -DDEPFILE=<file.d> -DINCLUDES=<dir|dir...>
#         -DCLANG=... -DOPT=... -DLLVM_SPIRV=... -DLLVM_NM=... -DZSTD=...
#         -DORDER_BLOCKS=... -DSPIRV_VAL=...
#         -P build_library_images.cmake
#
# 1. The source is compiled once for spir64 in SYCL device mode into LLVM
#    bitcode, with the front end's -O3 settings but before any optimisation.
# 2. Its functors are the external definitions directly in the namespace
#    veld::crux::vm::detail::gpu::zanth::scalar. For each functor F, opt keeps
#    F as the only external symbol (everything else becomes internal, and what
#    F does not reach is dropped) and runs the -O3 pipeline on the result.
# 3. The module is translated to SPIR-V 1.4 and checked: it must export F
#    under exactly the mangled name, export nothing else and import nothing,
#    and pass the SPIR-V validator.
# 4. The SPIR-V is compressed with zstd and written as a byte array into
#    OUT_INC, together with one CRUX_LIBRARY_IMAGE row per functor; OUT_LIST
#    gets the mangled names, one a line, for the comparison with the host copy.
cmake_minimum_required(VERSION 3.25)

foreach(v SOURCE OUT_INC OUT_LIST WORK_DIR DEPFILE INCLUDES CLANG OPT LLVM_SPIRV LLVM_NM ZSTD ORDER_BLOCKS SPIRV_VAL)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "build_library_images: ${v} not set")
  endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/device_image_common.cmake)

file(MAKE_DIRECTORY ${WORK_DIR})
get_filename_component(stem ${SOURCE} NAME_WE)
set(bc ${WORK_DIR}/${stem}.bc)

string(REPLACE "|" ";" include_dirs "${INCLUDES}")
set(include_flags)
foreach(d IN LISTS include_dirs)
  list(APPEND include_flags -I${d})
endforeach()

crux_run(${CLANG} ${CRUX_DEVICE_CXX_FLAGS} ${include_flags}
  -MD -MF ${DEPFILE} -MT ${OUT_INC}
  -emit-llvm -c ${SOURCE} -o ${bc})

# The functors: external definitions whose name is one identifier directly
# inside the scalar namespace (helpers live in scalar::impl or have internal
# linkage).
crux_run_output(symbols ${LLVM_NM} --defined-only --extern-only --format=just-symbols ${bc})
string(REPLACE "\n" ";" symbols "${symbols}")
set(functors)
foreach(s IN LISTS symbols)
  crux_functor_ident("${s}" ident)
  if(ident)
    list(APPEND functors ${s})
  endif()
endforeach()
if(NOT functors)
  message(FATAL_ERROR "${SOURCE}: no scalar functor defined")
endif()

set(data "")
set(rows "")
set(names "")
foreach(f IN LISTS functors)
  crux_functor_ident("${f}" ident)
  set(base ${WORK_DIR}/${ident})
  # Keep F alone external, drop the rest, then optimise.
  crux_run(${OPT} --data-layout=${CRUX_DEVICE_DATA_LAYOUT}
    ${CRUX_OPT_PIPELINE} -internalize-public-api-list=${f}
    ${bc} -S -o ${base}.ll)
  crux_spirv_legalize(${base}.ll ${base}.bc)
  crux_run(${LLVM_SPIRV} ${CRUX_LIBRARY_SPIRV_FLAGS} ${base}.bc -o ${base}.spv)
  crux_run(${LLVM_SPIRV} -to-text ${base}.spv -o ${base}.spt)
  crux_spirv_finish(${base}.spv ${base}.spt 0x00010400 0x00010400)
  crux_check_spirv(${base}.spv ${base}.spt 0x00010400 0x00010400)
  crux_spirv_validate(${base}.spv)
  file(READ ${base}.spt text)

  # Linkage: exactly one export, under the functor's mangled name; no import.
  string(REGEX MATCHALL "LinkageAttributes \"[^\"]*\" Export" exports "${text}")
  if(NOT exports STREQUAL "LinkageAttributes \"${f}\" Export")
    message(FATAL_ERROR "${ident}: library image exports [${exports}], expected ${f}")
  endif()
  if(text MATCHES "LinkageAttributes \"[^\"]*\" Import")
    message(FATAL_ERROR "${ident}: library image imports a symbol: ${CMAKE_MATCH_0}")
  endif()
  if(text MATCHES "EntryPoint")
    message(FATAL_ERROR "${ident}: library image has an entry point")
  endif()

  crux_image_aspects("${f}" "${text}" aspects)
  # The complex-float functors carry a one-bit "kernel param opt" mask.
  if(f MATCHES "PKSt7complexIfE")
    set(param_mask 1)
  else()
    set(param_mask 0)
  endif()

  crux_compress(${base}.spv ${base}.spv.zst)
  crux_byte_array(${base}.spv.zst lib_${ident} array)
  string(APPEND data "${array}")
  string(APPEND rows "CRUX_LIBRARY_IMAGE(lib_${ident}, \"${f}\", ${aspects}, ${param_mask})\n")
  string(APPEND names "${f}\n")
endforeach()

crux_write_inc(${OUT_INC} "${SOURCE}" "${data}" "${rows}")
crux_write_if_changed(${OUT_LIST} "${names}")
