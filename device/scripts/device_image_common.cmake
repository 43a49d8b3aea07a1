# Settings and helpers shared by the device-image build scripts.

# Device compilation: SYCL device mode for spir64, the front end's -O3
# settings but no optimisation yet (the optimiser runs once per image, after
# the image's symbols are fixed). Results are specified to the bit, so no
# contraction; errno is not a device concept, so the math builtins stay
# intrinsics (they become OpenCL.std instructions instead of library calls).
set(CRUX_DEVICE_CXX_FLAGS
  -std=c++20 -target spir64 -Xclang -fsycl-is-device
  -O3 -ffp-contract=off -fno-math-errno -fno-exceptions -fno-rtti
  -Xclang -disable-llvm-passes)

# clang's spir64 data layout names no native integer widths, which lets the
# optimiser narrow switches and masks to widths like i11 that SPIR-V cannot
# express; naming 8, 16, 32 and 64 keeps every integer at one of those.
set(CRUX_DEVICE_DATA_LAYOUT
  "e-i64:64-v16:16-v24:32-v32:32-v48:64-v96:128-v192:256-v256:256-v512:512-v1024:1024-n8:16:32:64")

# The optimisation of one image: the image's symbol alone external, the rest
# dropped when unreachable, -O3, then names for every value and block (the
# block ordering of crux_spirv_legalize needs them). No SLP vectorisation: a
# functor computes one element, and the SLP vectoriser folds a few
# same-shaped tests (complex addition's four infinity tests) into a
# <4 x i1> bit mask cast to i4, a width the translator refuses.
set(CRUX_OPT_PIPELINE "-passes=internalize,globaldce,default<O3>,function(instnamer)" --vectorize-slp=false)

set(CRUX_LIBRARY_SPIRV_FLAGS --spirv-max-version=1.4 --spirv-ext=-all)

# Kernels: C++ for OpenCL (kernel entry points, OpenCL work-item and atomic
# builtins from the compiler's own declarations), same optimisation settings.
set(CRUX_KERNEL_CXX_FLAGS
  -x clcpp -cl-std=clc++2021 -target spir64
  -Xclang -finclude-default-header -Xclang -fdeclare-opencl-builtins
  -O3 -ffp-contract=off -fno-math-errno
  -Xclang -disable-llvm-passes)
# The work-item id bound is kept as an assumption for the device compiler.
set(CRUX_KERNEL_SPIRV_FLAGS --spirv-max-version=1.4 --spirv-ext=-all,+SPV_KHR_expect_assume)

# crux_run(<command>...): runs a tool, stops the script when it fails.
function(crux_run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " cmd "${ARGN}")
    message(FATAL_ERROR "command failed (${rc}): ${cmd}\n${out}${err}")
  endif()
endfunction()

# crux_run_output(<var> <command>...): as crux_run, standard output into <var>.
function(crux_run_output var)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " cmd "${ARGN}")
    message(FATAL_ERROR "command failed (${rc}): ${cmd}\n${out}${err}")
  endif()
  set(${var} "${out}" PARENT_SCOPE)
endfunction()

# crux_functor_ident(<mangled> <var>): the functor's identifier when <mangled>
# names a function directly in veld::crux::vm::detail::gpu::zanth::scalar,
# else empty.
function(crux_functor_ident mangled var)
  set(${var} "" PARENT_SCOPE)
  set(prefix "_ZN4veld4crux2vm6detail3gpu5zanth6scalar")
  string(LENGTH "${prefix}" plen)
  string(FIND "${mangled}" "${prefix}" at)
  if(NOT at EQUAL 0)
    return()
  endif()
  string(SUBSTRING "${mangled}" ${plen} -1 rest)
  if(NOT rest MATCHES "^([0-9]+)")
    return()
  endif()
  set(len ${CMAKE_MATCH_1})
  string(LENGTH "${len}" dlen)
  string(SUBSTRING "${rest}" ${dlen} ${len} ident)
  math(EXPR after "${dlen} + ${len}")
  string(SUBSTRING "${rest}" ${after} 1 next)
  if(next STREQUAL "E")
    set(${var} "${ident}" PARENT_SCOPE)
  endif()
endfunction()

# crux_spirv_legalize(<in.ll> <out.bc>): makes the optimised module (with
# named values and blocks, see CRUX_OPT_PIPELINE) translatable.
# - SPIR-V wants every block after its dominators; ORDER_BLOCKS puts the
#   blocks of each function in reverse post-order.
# - The translator of this LLVM release does not know the freeze instruction.
#   A freeze only pins down a value the optimiser has proved may be poison; in
#   the translated module every value is a concrete value already, so each
#   freeze becomes a copy of its operand (a select on true, which instsimplify
#   folds away).
# - The functor's complex element type is an opaque class, which SPIR-V links
#   by name: clang numbers the names of further complex types in one
#   compilation (class.std::complex.0, ...), so a library image and its
#   kernel image would disagree when their sources hold different sets of
#   complex types.  One image has at most one complex type, named
#   class.std::complex (two would collide and fail here).
function(crux_spirv_legalize in out)
  crux_run(${ORDER_BLOCKS} ${in} ${in}.ordered.ll)
  file(READ ${in}.ordered.ll ir)
  string(FIND "${ir}" " = freeze " at)
  string(FIND "${ir}" "class.std::complex." numbered)
  if(numbered GREATER_EQUAL 0)
    string(REGEX REPLACE "class\\.std::complex\\.[0-9]+\"" "class.std::complex\"" ir "${ir}")
    file(WRITE ${in}.ordered.ll "${ir}")
  endif()
  if(at GREATER_EQUAL 0)
    string(REGEX REPLACE "(%[-a-zA-Z$._0-9]+) = freeze ([^\n]+) ([^ \n]+)\n"
      "\\1 = select i1 true, \\2 \\3, \\2 \\3\n" ir "${ir}")
    file(WRITE ${in}.ordered.ll "${ir}")
    crux_run(${OPT} --data-layout=${CRUX_DEVICE_DATA_LAYOUT} -passes=instsimplify ${in}.ordered.ll -o ${out})
  else()
    crux_run(${OPT} --data-layout=${CRUX_DEVICE_DATA_LAYOUT} -passes=verify ${in}.ordered.ll -o ${out})
  endif()
endfunction()

# crux_spirv_link_check(<kernel spt> <library spv> <work file>): the kernel
# image links with its functor's library image (the import resolves, with the
# same function type) into a valid module. The SPIR-V linker wants one
# version, so a kernel module below 1.4 is linked as a 1.4 copy.
function(crux_spirv_link_check kernel_spt library_spv work)
  file(READ ${kernel_spt} text)
  string(REGEX REPLACE "^119734787 [0-9]+ " "119734787 66560 " text "${text}")
  file(WRITE ${work}.spt "${text}")
  crux_run(${LLVM_SPIRV} -to-binary ${work}.spt -o ${work}.spv)
  crux_run(${SPIRV_LINK} --target-env spv1.4 ${work}.spv ${library_spv} -o ${work}.linked.spv)
  crux_spirv_validate(${work}.linked.spv)
endfunction()

# crux_spirv_validate(<spv>): the SPIR-V validator's rules for SPIR-V 1.4.
function(crux_spirv_validate spv)
  crux_run(${SPIRV_VAL} --target-env spv1.4 ${spv})
endfunction()

# crux_spirv_finish(<spv> <spt> <min version> <max version> [<name>...]):
# fix-ups in the text form of the module, after which the binary is rebuilt
# from the text.
# - The translator emulates some LLVM intrinsics (funnel shifts, for one) with
#   functions named "spirv.llvm_*" and gives them Export linkage. They are
#   private to the module: their linkage decoration is dropped, and they are
#   renamed "crux_local_*" (same length, so the instruction keeps its word
#   count). A module function without linkage that keeps its "spirv.llvm_"
#   name is read back by the translator as the intrinsic itself with internal
#   linkage, which the LLVM verifier rejects: the module would not translate
#   back.
# - The Export linkage of the named functions (kernels: entry points, which
#   no other module links to) is dropped.
# - The translator records the lowest SPIR-V version the module's
#   instructions need. Below <min version> the version word is raised (a later
#   version of the same instructions; library images have no entry point, the
#   unroll kernels list their interface as 1.4 wants), above <max version>
#   the build stops.
function(crux_spirv_finish spv spt min_version max_version)
  file(READ ${spt} text)
  set(original "${text}")
  string(REGEX REPLACE "[0-9]+ Decorate [0-9]+ LinkageAttributes \"spirv\\.llvm_[^\"]*\" Export *\n" "" text "${text}")
  string(REGEX REPLACE "Name ([0-9]+) \"spirv\\.llvm_" "Name \\1 \"crux_local_" text "${text}")
  foreach(name IN LISTS ARGN)
    string(REGEX REPLACE "[0-9]+ Decorate [0-9]+ LinkageAttributes \"${name}\" Export *\n" "" text "${text}")
  endforeach()
  math(EXPR lo "${min_version}")
  math(EXPR hi "${max_version}")
  if(NOT text MATCHES "^119734787 ([0-9]+) ")
    message(FATAL_ERROR "${spt}: no SPIR-V header")
  endif()
  set(have ${CMAKE_MATCH_1})
  if(have GREATER hi)
    message(FATAL_ERROR "${spv}: needs SPIR-V version word ${have}, above ${hi}")
  elseif(have LESS lo)
    string(REGEX REPLACE "^119734787 [0-9]+ " "119734787 ${lo} " text "${text}")
  endif()
  if(NOT text STREQUAL original)
    file(WRITE ${spt} "${text}")
    crux_run(${LLVM_SPIRV} -to-binary ${spt} -o ${spv})
    crux_run(${LLVM_SPIRV} -to-text ${spv} -o ${spt})
  endif()
endfunction()

# crux_check_spirv(<spv> <spt> <min version> <max version>): the module
# starts with the SPIR-V magic number, its version word lies in the range, it
# imports OpenCL.std and uses the Physical64 addressing and OpenCL memory
# models.
function(crux_check_spirv spv spt min_version max_version)
  file(READ ${spv} head LIMIT 8 HEX)
  if(NOT head MATCHES "^03022307(..)(..)(..)(..)$")
    message(FATAL_ERROR "${spv}: no SPIR-V magic number (${head})")
  endif()
  math(EXPR have "0x${CMAKE_MATCH_4}${CMAKE_MATCH_3}${CMAKE_MATCH_2}${CMAKE_MATCH_1}")
  math(EXPR lo "${min_version}")
  math(EXPR hi "${max_version}")
  if(have LESS lo OR have GREATER hi)
    math(EXPR have "${have}" OUTPUT_FORMAT HEXADECIMAL)
    message(FATAL_ERROR "${spv}: SPIR-V version word ${have} outside [${min_version}, ${max_version}]")
  endif()
  file(READ ${spt} text)
  if(NOT text MATCHES "ExtInstImport [0-9]+ \"OpenCL.std\"" OR NOT text MATCHES "MemoryModel 2 2")
    message(FATAL_ERROR "${spv}: not an OpenCL.std Physical64/OpenCL module")
  endif()
endfunction()

# crux_image_aspects(<mangled> <spirv text> <var>): the device aspects the
# image's code needs: fp16 for half data, fp64 for double arithmetic. One of
# none, fp16, fp64, fp16_fp64.
function(crux_image_aspects mangled text var)
  set(fp16 FALSE)
  set(fp64 FALSE)
  if(mangled MATCHES "N4sycl4halfE" OR text MATCHES "Capability Float16")
    set(fp16 TRUE)
  endif()
  if(text MATCHES "Capability Float64")
    set(fp64 TRUE)
  endif()
  if(fp16 AND fp64)
    set(${var} fp16_fp64 PARENT_SCOPE)
  elseif(fp16)
    set(${var} fp16 PARENT_SCOPE)
  elseif(fp64)
    set(${var} fp64 PARENT_SCOPE)
  else()
    set(${var} none PARENT_SCOPE)
  endif()
endfunction()

# crux_compress(<in> <out>): zstd, best ratio the images stay quick to build at.
function(crux_compress in out)
  crux_run(${ZSTD} -q -f -19 --no-progress ${in} -o ${out})
endfunction()

# crux_byte_array(<file> <name> <var>): C++ definition of a byte array holding
# the file.
function(crux_byte_array file name var)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" n)
  math(EXPR n "${n} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f])"
    "\\1\n" hex "${hex}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
  set(${var} "alignas(8) constexpr unsigned char ${name}[${n}] = {\n${hex}\n};\n" PARENT_SCOPE)
endfunction()

# crux_write_if_changed(<file> <content>)
function(crux_write_if_changed file content)
  if(EXISTS ${file})
    file(READ ${file} old)
    if(old STREQUAL content)
      file(TOUCH ${file})
      return()
    endif()
  endif()
  file(WRITE ${file} "${content}")
endfunction()

# crux_write_inc(<file> <source> <data> <rows>): one generated include with a
# data section (byte arrays) and a row section (one macro call per image),
# read twice by the descriptor source.
function(crux_write_inc file source data rows)
  file(WRITE ${file}
"// Device images of ${source}.
// Generated by the device-image build; do not edit.
#if defined(CRUX_DEVICE_IMAGE_DATA)
${data}#else
${rows}#endif
")
endfunction()
