# Builds the kernel images of the functors of one scalar-functor source.
#
#   cmake -DFUNCTORS=<file.functors> -DOUT_INC=<file.kernels.inc> -DWORK_DIR=<dir>
#         -DKERNEL_SOURCE=<kernels.clcpp> -DPROBE_SOURCE=<kernel_names_probe.cpp>
#         -DHOST_CXX=<host C++ compiler>
#         -DCLANG=... -DOPT=... -DLLVM_SPIRV=... -DLLVM_NM=... -DZSTD=...
#         -DORDER_BLOCKS=... -DSPIRV_VAL=... -DSPIRV_LINK=...
#         -DLIBRARY_DIR=<the library images' work directory>
#         -P build_kernel_images.cmake
#
# A functor's signature gives its argument kind (one input: v11, two: v21,
# three: v31)
# and element types. Every functor gets the kernels of its element types (the
# launch layer's rule, the same for every kind): plain, unroll by 4 and by 2,
# buffer-strided and USM-strided for half and float; plain, unroll by 2 and
# the two strided kernels for double; plain and the two strided kernels when
# a complex type is involved.
# 1. The kernel names: the host compiler builds and runs a probe that prints
#    the type-name strings of the launchers' kernel types.
# 2. The kernels: kernels.clcpp (C++ for OpenCL) is compiled once with
#    rows for all kernels of the source; each kernel is then kept alone
#    (internalize, globaldce), optimised at -O3 and translated to SPIR-V.
# 3. Checks: one entry point of the kernel's name with ContractionOff; the
#    only imports are the functor (under its mangled name) and the global
#    invocation id; no exports; the SPIR-V validator passes, and so does the
#    kernel linked with its functor's library image.
# 4. OUT_INC gets the compressed modules, their "kernel param opt" masks and
#    one CRUX_KERNEL_IMAGE row per kernel.
cmake_minimum_required(VERSION 3.25)

foreach(v FUNCTORS OUT_INC WORK_DIR KERNEL_SOURCE PROBE_SOURCE HOST_CXX CLANG OPT LLVM_SPIRV LLVM_NM ZSTD ORDER_BLOCKS SPIRV_VAL SPIRV_LINK LIBRARY_DIR)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "build_kernel_images: ${v} not set")
  endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/device_image_common.cmake)
file(MAKE_DIRECTORY ${WORK_DIR})

# Kind and element types from the tail of the functor's mangled name (after
# its identifier): number of inputs, input and output letters.
set(signature_PKfPf "1;s;s")
set(signature_PKdPd "1;d;d")
set(signature_PKN4sycl4halfEPS7_ "1;h;h")
set(signature_PKSt7complexIfEPS7_ "1;c;c")
set(signature_PKSt7complexIdEPS7_ "1;z;z")
set(signature_PKSt7complexIfEPf "1;c;s")
set(signature_PKSt7complexIdEPd "1;z;d")
set(signature_PKfS7_Pf "2;s;s")
set(signature_PKdS7_Pd "2;d;d")
set(signature_PKN4sycl4halfES9_PS7_ "2;h;h")
set(signature_PKSt7complexIfES9_PS7_ "2;c;c")
set(signature_PKSt7complexIdES9_PS7_ "2;z;z")
set(signature_PKfS7_S7_Pf "3;s;s")
set(signature_PKdS7_S7_Pd "3;d;d")
set(signature_PKSt7complexIfES9_S9_PS7_ "3;c;c")
set(signature_PKSt7complexIdES9_S9_PS7_ "3;z;z")
set(kind_1 v11)
set(kind_2 v21)
set(kind_3 v31)
# One input, two outputs (kind v12): int f(const T* a, T* y, T* z).
set(signature_PKfPfS8_ "12;s;s")
set(signature_PKdPdS8_ "12;d;d")
set(signature_PKN4sycl4halfEPS7_SA_ "12;h;h")
set(kind_12 v12)
set(host_type_h "sycl::half")
set(host_type_s "float")
set(host_type_d "double")
set(host_type_c "std::complex<float>")
set(host_type_z "std::complex<double>")

# "kernel param opt" masks per number of inputs: argument count, then the
# mask bytes (set bits: arguments the kernel does not take).
set(mask_plain_1 "3;0x04")     # a, y, functor tag (not passed)
set(mask_u4_1 "2;0x00")        # a, y
set(mask_u2_1 "2;0x00")
set(mask_buffer_1 "16;0xEE;0x2E")  # three accessors of four arguments, strider, tag, handler, word
set(mask_usm_1 "7;0x08")       # a, strider, y, tag, status, handler, word
set(mask_plain_2 "4;0x08")     # a, b, y, functor tag
set(mask_u4_2 "3;0x00")        # a, b, y
set(mask_u2_2 "3;0x00")
set(mask_buffer_2 "20;0xEE;0xEE;0x02")  # four accessors, strider, tag, handler, word
set(mask_usm_2 "8;0x10")       # a, strider, b, y, tag, status, handler, word
set(mask_plain_3 "5;0x10")     # a, b, c, y, functor tag
set(mask_u4_3 "4;0x00")        # a, b, c, y
set(mask_u2_3 "4;0x00")
set(mask_buffer_3 "24;0xEE;0xEE;0x2E")  # five accessors, strider, tag, handler, word
set(mask_usm_3 "9;0x20")       # a, strider, b, c, y, tag, status, handler, word
set(mask_plain_12 "4;0x08")    # a, y, z, functor tag
set(mask_u4_12 "3;0x00")       # a, y, z
set(mask_u2_12 "3;0x00")
set(mask_buffer_12 "20;0xEE;0xEE;0x02")  # four accessors, strider, tag, handler, word
set(mask_usm_12 "8;0x10")      # a, strider, y, z, tag, status, handler, word

file(STRINGS ${FUNCTORS} functors)
set(probe_rows "")
set(kernel_rows "")
set(kernels)
foreach(f IN LISTS functors)
  crux_functor_ident("${f}" ident)
  string(LENGTH "${ident}" n)
  string(FIND "${f}" "${ident}E" at)
  math(EXPR at "${at} + ${n} + 1")
  string(SUBSTRING "${f}" ${at} -1 tail)
  if(NOT DEFINED signature_${tail})
    message(FATAL_ERROR "${f}: no kernel rule for the signature ${tail}")
  endif()
  list(GET signature_${tail} 0 arity)
  list(GET signature_${tail} 1 in)
  list(GET signature_${tail} 2 out)
  set(kind ${kind_${arity}})
  set(tin "${host_type_${in}}")
  set(tout "${host_type_${out}}")
  if(in MATCHES "[cz]" OR out MATCHES "[cz]")
    set(forms plain buffer usm)
  elseif(in STREQUAL "d")
    set(forms plain u2 buffer usm)
  else()
    set(forms plain u4 u2 buffer usm)
  endif()
  string(APPEND probe_rows "CRUX_PROBE_FUNCTOR(${ident})\n")
  if(arity STREQUAL "12")
    string(APPEND kernel_rows "CRUX_FUNCTOR2(${ident}, ${in}, ${out}, \"${f}\")\n")
    set(two "2")
    set(probe_kind "")
  else()
    string(APPEND kernel_rows "CRUX_FUNCTOR(${ident}, ${arity}, ${in}, ${out}, \"${f}\")\n")
    set(two "")
    set(probe_kind "${kind}, ")
  endif()
  foreach(k IN LISTS forms)
    set(id k_${ident}_${k})
    list(APPEND kernels ${id})
    set(functor_of_${id} ${f})
    set(kind_of_${id} ${k})
    set(ident_of_${id} ${ident})
    set(arity_of_${id} ${arity})
    if(k STREQUAL "plain")
      string(APPEND probe_rows "CRUX_PROBE_PLAIN${two}(${id}, ${probe_kind}${tin}, ${tout}, ${ident})\n")
    elseif(k STREQUAL "u4")
      string(APPEND probe_rows "CRUX_PROBE_UNROLL${two}(${id}, ${probe_kind}${tin}, ${tout}, ${ident}, 4)\n")
    elseif(k STREQUAL "u2")
      string(APPEND probe_rows "CRUX_PROBE_UNROLL${two}(${id}, ${probe_kind}${tin}, ${tout}, ${ident}, 2)\n")
    elseif(k STREQUAL "buffer")
      string(APPEND probe_rows "CRUX_PROBE_BUFFER${two}(${id}, ${probe_kind}${tin}, ${tout}, ${ident})\n")
    else()
      string(APPEND probe_rows "CRUX_PROBE_USM${two}(${id}, ${probe_kind}${tin}, ${tout}, ${ident})\n")
    endif()
  endforeach()
endforeach()

# 1. Kernel names.
file(WRITE ${WORK_DIR}/probe_rows.inc "${probe_rows}")
crux_run(${HOST_CXX} -std=c++20 -O0 "-DCRUX_PROBE_ROWS=\"${WORK_DIR}/probe_rows.inc\""
  ${PROBE_SOURCE} -o ${WORK_DIR}/kernel_names_probe)
crux_run_output(probe_out ${WORK_DIR}/kernel_names_probe)
string(REPLACE "\n" ";" probe_lines "${probe_out}")
foreach(line IN LISTS probe_lines)
  if(NOT line MATCHES "^(k_[A-Za-z0-9_]+) (_ZTS[A-Za-z0-9_]+)$")
    message(FATAL_ERROR "kernel-name probe: unexpected line '${line}'")
  endif()
  set(name_of_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
endforeach()
foreach(id IN LISTS kernels)
  if(NOT DEFINED name_of_${id})
    message(FATAL_ERROR "kernel-name probe: no name for ${id}")
  endif()
  if(arity_of_${id} STREQUAL "12")
    set(args "${name_of_${id}}, ${ident_of_${id}}")
    set(two "2")
  else()
    set(args "${name_of_${id}}, ${ident_of_${id}}, ${arity_of_${id}}")
    set(two "")
  endif()
  if(kind_of_${id} STREQUAL "plain")
    string(APPEND kernel_rows "CRUX_PLAIN_KERNEL${two}(${args})\n")
  elseif(kind_of_${id} STREQUAL "u4")
    string(APPEND kernel_rows "CRUX_UNROLL_KERNEL${two}(${args}, 4)\n")
  elseif(kind_of_${id} STREQUAL "u2")
    string(APPEND kernel_rows "CRUX_UNROLL_KERNEL${two}(${args}, 2)\n")
  elseif(kind_of_${id} STREQUAL "buffer")
    string(APPEND kernel_rows "CRUX_BUFFER_KERNEL${two}(${args})\n")
  else()
    string(APPEND kernel_rows "CRUX_USM_KERNEL${two}(${args})\n")
  endif()
endforeach()

# 2. One compilation of all kernels, then one image per kernel.
file(WRITE ${WORK_DIR}/kernel_rows.inc "${kernel_rows}")
set(bc ${WORK_DIR}/kernels.bc)
crux_run(${CLANG} ${CRUX_KERNEL_CXX_FLAGS} "-DCRUX_KERNEL_ROWS=\"${WORK_DIR}/kernel_rows.inc\""
  -emit-llvm -c ${KERNEL_SOURCE} -o ${bc})

set(data "")
set(rows "")
foreach(id IN LISTS kernels)
  set(name ${name_of_${id}})
  set(functor ${functor_of_${id}})
  set(base ${WORK_DIR}/${id})
  crux_run(${OPT} --data-layout=${CRUX_DEVICE_DATA_LAYOUT}
    ${CRUX_OPT_PIPELINE} -internalize-public-api-list=${name}
    ${bc} -S -o ${base}.ll)
  crux_spirv_legalize(${base}.ll ${base}.bc)
  crux_run(${LLVM_SPIRV} ${CRUX_KERNEL_SPIRV_FLAGS} ${base}.bc -o ${base}.spv)
  crux_run(${LLVM_SPIRV} -to-text ${base}.spv -o ${base}.spt)
  if(kind_of_${id} MATCHES "^u")
    set(min_version 0x00010400)
  else()
    set(min_version 0x00010000)
  endif()
  crux_spirv_finish(${base}.spv ${base}.spt ${min_version} 0x00010400 ${name})
  crux_check_spirv(${base}.spv ${base}.spt ${min_version} 0x00010400)
  crux_spirv_validate(${base}.spv)
  crux_spirv_link_check(${base}.spt ${LIBRARY_DIR}/${ident_of_${id}}.spv ${base}.link)
  file(READ ${base}.spt text)

  string(REGEX MATCHALL "EntryPoint 6 [0-9]+ \"[^\"]*\"" entries "${text}")
  if(NOT entries MATCHES "^EntryPoint 6 ([0-9]+) \"${name}\"$")
    message(FATAL_ERROR "${id}: entry points [${entries}], expected one named ${name}")
  endif()
  if(NOT text MATCHES "ExecutionMode ${CMAKE_MATCH_1} 31 ")
    message(FATAL_ERROR "${id}: kernel without ContractionOff")
  endif()
  string(REGEX MATCHALL "LinkageAttributes \"[^\"]*\" Import" imports "${text}")
  list(SORT imports)
  set(expected "LinkageAttributes \"${functor}\" Import" "LinkageAttributes \"__spirv_BuiltInGlobalInvocationId\" Import")
  list(SORT expected)
  if(NOT imports STREQUAL expected)
    message(FATAL_ERROR "${id}: imports [${imports}], expected [${expected}]")
  endif()
  if(text MATCHES "LinkageAttributes \"[^\"]*\" Export")
    message(FATAL_ERROR "${id}: kernel image exports ${CMAKE_MATCH_0}")
  endif()

  crux_image_aspects("${functor}" "${text}" aspects)
  crux_compress(${base}.spv ${base}.spv.zst)
  crux_byte_array(${base}.spv.zst ${id} array)
  string(APPEND data "${array}")
  # The mask: 64-bit little-endian bit count, then the bits.
  set(mask ${mask_${kind_of_${id}}_${arity_of_${id}}})
  list(POP_FRONT mask bits)
  math(EXPR bits_hex "${bits}" OUTPUT_FORMAT HEXADECIMAL)
  list(JOIN mask ", " mask_bytes)
  list(LENGTH mask nbytes)
  math(EXPR total "8 + ${nbytes}")
  string(APPEND data "constexpr unsigned char ${id}_param_mask[${total}] = {${bits_hex}, 0, 0, 0, 0, 0, 0, 0, ${mask_bytes}};\n")
  string(APPEND rows "CRUX_KERNEL_IMAGE(${id}, \"${name}\", \"${functor}\", ${aspects})\n")
endforeach()

crux_write_inc(${OUT_INC} "${FUNCTORS}" "${data}" "${rows}")
