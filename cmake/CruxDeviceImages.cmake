# Device images: SPIR-V modules of the scalar functors (library images) and of
# the kernels (kernel images), compressed and embedded in the library.
#
# The scripts that do the work per source live in device/scripts/; this module
# finds the tools and adds one build rule per source, so Ninja builds the
# images of different sources in parallel.

set(CRUX_DEVICE_SCRIPTS ${PROJECT_SOURCE_DIR}/device/scripts)
set(CRUX_DEVICE_KERNELS ${PROJECT_SOURCE_DIR}/device/kernels)

# crux_find_device_tools(): clang-15 (SYCL device mode, spir64), opt,
# llvm-spirv, llvm-nm of the same release, zstd, the SPIR-V validator and
# linker; and
# the block-ordering tool of device/tools, built for the host.
function(crux_find_device_tools)
  if(NOT TARGET crux_order_blocks)
    add_executable(crux_order_blocks ${PROJECT_SOURCE_DIR}/device/tools/order_blocks.cpp)
  endif()
  find_program(CRUX_DEVICE_SPIRV_VAL NAMES spirv-val REQUIRED)
  find_program(CRUX_DEVICE_SPIRV_LINK NAMES spirv-link REQUIRED)
  find_program(CRUX_DEVICE_CLANG NAMES clang++-15 REQUIRED)
  find_program(CRUX_DEVICE_OPT NAMES opt-15 REQUIRED)
  find_program(CRUX_DEVICE_LLVM_SPIRV NAMES llvm-spirv-15 REQUIRED)
  find_program(CRUX_DEVICE_LLVM_NM NAMES llvm-nm-15 REQUIRED)
  find_program(CRUX_DEVICE_ZSTD NAMES zstd REQUIRED)
endfunction()

# The tool arguments every script takes.
macro(_crux_device_tool_args var)
  set(${var}
    -DCLANG=${CRUX_DEVICE_CLANG}
    -DOPT=${CRUX_DEVICE_OPT}
    -DLLVM_SPIRV=${CRUX_DEVICE_LLVM_SPIRV}
    -DLLVM_NM=${CRUX_DEVICE_LLVM_NM}
    -DZSTD=${CRUX_DEVICE_ZSTD}
    -DORDER_BLOCKS=$<TARGET_FILE:crux_order_blocks>
    -DSPIRV_VAL=${CRUX_DEVICE_SPIRV_VAL}
    -DSPIRV_LINK=${CRUX_DEVICE_SPIRV_LINK})
endmacro()

# crux_add_device_images(<function> <incs_var> <stamps_var>)
# Two build rules per scalar source of the object library crux_scalar_<function>:
# the source's functors become one library image each, written as a generated
# include <function>/<stem>.images.inc, and their kernels one kernel image
# each, in <function>/<stem>.kernels.inc. A last rule compares the exported
# names with the host copies in the object library. The includes are appended
# to <incs_var>, the comparison's stamp to <stamps_var>; the global property
# CRUX_DEVICE_IMAGE_SOURCES gets <work dir>/<stem> per source.
function(crux_add_device_images function incs_var stamps_var)
  set(target crux_scalar_${function})
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${function})
  set(includes "$<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,|>")
  _crux_device_tool_args(tools)

  set(incs ${${incs_var}})
  set(lists)
  foreach(src IN LISTS sources)
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE abs)
    cmake_path(GET abs STEM stem)
    set(inc ${work}/${stem}.images.inc)
    set(list ${work}/${stem}.functors)
    add_custom_command(
      OUTPUT ${inc} ${list}
      COMMAND ${CMAKE_COMMAND}
        -DSOURCE=${abs} -DOUT_INC=${inc} -DOUT_LIST=${list}
        -DWORK_DIR=${work}/${stem} -DDEPFILE=${work}/${stem}.d
        "-DINCLUDES=${includes}" ${tools}
        -P ${CRUX_DEVICE_SCRIPTS}/build_library_images.cmake
      DEPENDS ${abs} crux_order_blocks
        ${CRUX_DEVICE_SCRIPTS}/build_library_images.cmake
        ${CRUX_DEVICE_SCRIPTS}/device_image_common.cmake
      DEPFILE ${work}/${stem}.d
      COMMENT "Building device library images of ${function}/${stem}"
      COMMAND_EXPAND_LISTS
      VERBATIM)
    set(kinc ${work}/${stem}.kernels.inc)
    add_custom_command(
      OUTPUT ${kinc}
      COMMAND ${CMAKE_COMMAND}
        -DFUNCTORS=${list} -DOUT_INC=${kinc} -DWORK_DIR=${work}/${stem}_kernels
        -DLIBRARY_DIR=${work}/${stem}
        -DKERNEL_SOURCE=${CRUX_DEVICE_KERNELS}/kernels.clcpp
        -DPROBE_SOURCE=${CRUX_DEVICE_KERNELS}/kernel_names_probe.cpp
        -DHOST_CXX=${CMAKE_CXX_COMPILER} ${tools}
        -P ${CRUX_DEVICE_SCRIPTS}/build_kernel_images.cmake
      DEPENDS ${list} crux_order_blocks
        ${CRUX_DEVICE_KERNELS}/kernels.clcpp
        ${CRUX_DEVICE_KERNELS}/kernel_names_probe.cpp
        ${CRUX_DEVICE_SCRIPTS}/build_kernel_images.cmake
        ${CRUX_DEVICE_SCRIPTS}/device_image_common.cmake
      COMMENT "Building device kernel images of ${function}/${stem}"
      VERBATIM)
    list(APPEND incs ${inc} ${kinc})
    list(APPEND lists ${list})
    # For the test that runs the images on the host: where this source's
    # images are (<dir>/<stem>: library images, <stem>_kernels: kernel
    # images, <stem>.functors and <stem>.kernels.inc: their lists).
    set_property(GLOBAL APPEND PROPERTY CRUX_DEVICE_IMAGE_SOURCES ${work}/${stem})
  endforeach()

  set(stamp ${work}/host_names.checked)
  list(JOIN lists "|" lists_arg)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND}
      -DNM=${CMAKE_NM} "-DOBJECTS=$<JOIN:$<TARGET_OBJECTS:${target}>,|>"
      -DLISTS=${lists_arg} -DFUNCTION=${function} -DSTAMP=${stamp}
      -P ${CRUX_DEVICE_SCRIPTS}/check_host_names.cmake
    DEPENDS ${lists} ${target} $<TARGET_OBJECTS:${target}>
      ${CRUX_DEVICE_SCRIPTS}/check_host_names.cmake
    COMMENT "Checking the library images of ${function} against the host copies"
    VERBATIM)

  set(${incs_var} ${incs} PARENT_SCOPE)
  set(${stamps_var} ${${stamps_var}} ${stamp} PARENT_SCOPE)
endfunction()
