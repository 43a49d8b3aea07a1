# Builds the host run of the device images of one scalar-functor source: its
# library images and kernel images translated back from SPIR-V to LLVM IR,
# linked with each other (every kernel with the functor it imports) and with
# the OpenCL builtins they call, compiled for the host into one shared object.
#
#   cmake -DLIBRARY_DIR=<dir> -DFUNCTORS=<file.functors> -DKERNEL_DIR=<dir>
#         -DKERNELS_INC=<file.kernels.inc> -DBUILTINS=<object> -DOUT=<file.so>
#         -DWORK_DIR=<dir> -DLLVM_SPIRV=... -DLLVM_LINK=... -DLLVM_DIS=... -DLLVM_NM=...
#         -DCLANG=... -P build_host_run.cmake
#
# The images are the ones the library registers: one per line of FUNCTORS
# (<identifier>.spv in LIBRARY_DIR), one per CRUX_KERNEL_IMAGE row of
# KERNELS_INC (<id>.spv in KERNEL_DIR). The translated module keeps the
# device code as it is; only the target changes: the SPIR triple and data
# layout and the SPIR calling conventions are dropped, so that the host
# compiler lays out the code for the host and the functions take the host's
# C calling convention (the test calls them as C functions). The shared
# object binds its own symbols first (-Bsymbolic): a kernel calls the device
# functor, never the library's host copy of the same name, and every
# reference must resolve inside it (-z defs).
cmake_minimum_required(VERSION 3.25)

foreach(v LIBRARY_DIR FUNCTORS KERNEL_DIR KERNELS_INC BUILTINS OUT WORK_DIR LLVM_SPIRV LLVM_LINK LLVM_DIS LLVM_NM CLANG)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "build_host_run: ${v} not set")
  endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/../../../../device/scripts/device_image_common.cmake)
file(MAKE_DIRECTORY ${WORK_DIR})

set(spvs)
file(STRINGS ${FUNCTORS} functors)
foreach(f IN LISTS functors)
  crux_functor_ident("${f}" ident)
  list(APPEND spvs ${LIBRARY_DIR}/${ident}.spv)
endforeach()
file(STRINGS ${KERNELS_INC} rows REGEX "^CRUX_KERNEL_IMAGE\\(")
foreach(row IN LISTS rows)
  string(REGEX MATCH "^CRUX_KERNEL_IMAGE\\(([A-Za-z0-9_]+)," _ "${row}")
  list(APPEND spvs ${KERNEL_DIR}/${CMAKE_MATCH_1}.spv)
endforeach()

# Back to LLVM IR, one module per image, then one module of them all.
set(bcs)
foreach(spv IN LISTS spvs)
  get_filename_component(name ${spv} NAME_WE)
  set(bc ${WORK_DIR}/${name}.bc)
  crux_run(${LLVM_SPIRV} -r ${spv} -o ${bc})
  list(APPEND bcs ${bc})
endforeach()
crux_run(${LLVM_LINK} ${bcs} -o ${WORK_DIR}/all.bc)
crux_run(${LLVM_DIS} ${WORK_DIR}/all.bc -o ${WORK_DIR}/all.ll)

# Retarget: no SPIR triple, data layout or calling conventions.
file(READ ${WORK_DIR}/all.ll ir)
string(REGEX REPLACE "\ntarget (datalayout|triple) = \"[^\"]*\"" "\n" ir "${ir}")
string(REGEX REPLACE " spir_(func|kernel) " " " ir "${ir}")
file(WRITE ${WORK_DIR}/all.host.ll "${ir}")

# Every function the images call is one of the builtins (the optimiser may
# drop a call of an undefined function it knows nothing wrong about, so an
# unresolved call must stop the build here, not at the link).
crux_run_output(undefined ${LLVM_NM} --undefined-only --format=just-symbols ${WORK_DIR}/all.bc)
crux_run_output(builtins ${LLVM_NM} --defined-only --format=just-symbols ${BUILTINS})
string(REPLACE "\n" ";" undefined "${undefined}")
string(REPLACE "\n" ";" builtins "${builtins}")
foreach(s IN LISTS undefined)
  if(NOT s IN_LIST builtins)
    message(FATAL_ERROR "${OUT}: the images call ${s}, which host_run/opencl_builtins.ll does not define")
  endif()
endforeach()

crux_run(${CLANG} -c -O2 -fPIC -ffp-contract=off -Wno-override-module
  ${WORK_DIR}/all.host.ll -o ${WORK_DIR}/all.o)
crux_run(${CLANG} -shared -Wl,-Bsymbolic -Wl,-z,defs ${WORK_DIR}/all.o ${BUILTINS} -lm -o ${OUT})
