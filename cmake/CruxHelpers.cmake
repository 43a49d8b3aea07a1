# Small helpers shared by every CMakeLists of the project.

# crux_add_subdirs(<dir>...): add each subdirectory that has a CMakeLists.txt,
# so layer and test folders can be added one at a time.
function(crux_add_subdirs)
  foreach(d IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/CMakeLists.txt)
      add_subdirectory(${d})
    endif()
  endforeach()
endfunction()

# crux_add_test(<name> SOURCES <src>... LIBS <lib>...): one GoogleTest binary,
# registered with CTest case by case.  Tests reach the library's internal
# layers, so crux_sycl_vm in LIBS stands for crux_sycl_vm_internal: the same
# objects with every symbol visible (src/CMakeLists.txt).
function(crux_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV" ${ARGN})
  list(TRANSFORM T_LIBS REPLACE "^crux_sycl_vm$" crux_sycl_vm_internal)
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  # The environment is set by running the binary under `cmake -E env`, for
  # test discovery and every test alike: unlike the ENVIRONMENT property
  # through gtest_discover_tests, this keeps several NAME=VALUE pairs.
  if(T_ENV)
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${T_ENV})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# crux_add_bench(<name> SOURCES <src>... LIBS <lib>...): one Google Benchmark binary.
function(crux_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
endfunction()
