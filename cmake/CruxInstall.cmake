# Install rules: the libraries, their public headers, a CMake package and
# pkg-config files.
#
#   cmake --install build --prefix <prefix>
#
# installs
#   <libdir>/libcrux_sycl_vm.so.6   the library (SONAME libcrux_sycl_vm.so.6)
#   <libdir>/libcrux_sycl.so.1      the host SYCL 2020 runtime
#   <libdir>/libcrux_core.so.1      the core library stand-in
#   <includedir>/veld/...           the library's public headers
#   <includedir>/sycl/..., crux_host_sycl/...   the runtime's headers
#   <includedir>/crux_core.h        the core library's C interface
#   <libdir>/cmake/crux_sycl_vm/    find_package(crux_sycl_vm CONFIG): targets
#                                   crux::sycl_vm, crux::sycl, crux::core
#   <libdir>/pkgconfig/             crux_sycl_vm.pc, crux_sycl.pc, crux_core.pc
#
# The installed library finds the runtime and the core beside it through an
# $ORIGIN-relative RUNPATH; no installed file refers to the build tree.
# Public headers are installed by folder: a new header under include/ (or a
# generated one under ${PROJECT_BINARY_DIR}/include) needs no entry here.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(CRUX_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/crux_sycl_vm)
set(CRUX_INSTALL_TARGETS crux_sycl_vm crux_sycl crux_core)

set_target_properties(crux_sycl_vm PROPERTIES EXPORT_NAME sycl_vm)
set_target_properties(crux_sycl PROPERTIES EXPORT_NAME sycl)
set_target_properties(crux_core PROPERTIES EXPORT_NAME core)
# The libraries sit in one folder: the library finds the runtime and the
# core beside it, wherever the prefix is moved. The runtime and the core need
# no other crux library, so they carry no RUNPATH at all.
set_target_properties(crux_sycl_vm PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS ${CRUX_INSTALL_TARGETS}
  EXPORT crux_sycl_vm_targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(DIRECTORY
    ${PROJECT_SOURCE_DIR}/include/
    ${PROJECT_SOURCE_DIR}/platform/sycl/include/
    ${PROJECT_SOURCE_DIR}/platform/core/include/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development
  FILES_MATCHING PATTERN "*.h" PATTERN "*.hpp")
install(DIRECTORY ${PROJECT_BINARY_DIR}/include/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development OPTIONAL
  FILES_MATCHING PATTERN "*.h" PATTERN "*.hpp")

install(EXPORT crux_sycl_vm_targets
  NAMESPACE crux::
  FILE crux_sycl_vm-targets.cmake
  DESTINATION ${CRUX_INSTALL_CMAKEDIR} COMPONENT development)
configure_package_config_file(
  ${PROJECT_SOURCE_DIR}/cmake/install/crux_sycl_vm-config.cmake.in
  ${PROJECT_BINARY_DIR}/install/crux_sycl_vm-config.cmake
  INSTALL_DESTINATION ${CRUX_INSTALL_CMAKEDIR})
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/install/crux_sycl_vm-config-version.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/install/crux_sycl_vm-config.cmake
    ${PROJECT_BINARY_DIR}/install/crux_sycl_vm-config-version.cmake
  DESTINATION ${CRUX_INSTALL_CMAKEDIR} COMPONENT development)

# pkg-config: one file per library; crux_sycl_vm requires the other two.
# The files find the prefix from their own place (${pcfiledir}), so they stay
# right for `cmake --install --prefix` and for a moved prefix.
file(RELATIVE_PATH CRUX_PC_TO_PREFIX
  /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" CRUX_PC_TO_PREFIX "${CRUX_PC_TO_PREFIX}")
get_target_property(CRUX_SYCL_VERSION crux_sycl VERSION)
get_target_property(CRUX_CORE_VERSION crux_core VERSION)
foreach(pc crux_sycl_vm crux_sycl crux_core)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/install/${pc}.pc.in
    ${PROJECT_BINARY_DIR}/install/${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/install/${pc}.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
endforeach()
