# The native build whose programs and test drivers a cross build's tests run
# beside its own (the browser and Windows builds). CODING_NATIVE_BUILD names
# an existing one, configured with CODING_TESTS=ON (build/test, say), which is
# then used as it is: build it first. Left empty, the cross build makes its
# own in <build>/native, so that its workflow works alone from a clean tree;
# that build is brought up to date before every build of the cross one.
set(CODING_NATIVE_BUILD "" CACHE PATH "A native build with tests whose programs the cross build's tests compare with (empty: one is built in <build>/native)")

# Sets CODING_NATIVE_DIR; builds the given targets there when the cross build
# makes its own.
function(coding_native_build)
  if(NOT CODING_NATIVE_BUILD STREQUAL "")
    get_filename_component(native_dir "${CODING_NATIVE_BUILD}" ABSOLUTE BASE_DIR "${CMAKE_SOURCE_DIR}")
    if(NOT EXISTS "${native_dir}/CMakeCache.txt")
      message(FATAL_ERROR "CODING_NATIVE_BUILD: ${native_dir} is no configured build")
    endif()
    set(CODING_NATIVE_DIR "${native_dir}" PARENT_SCOPE)
    return()
  endif()
  include(ExternalProject)
  set(native_dir ${CMAKE_BINARY_DIR}/native)
  set(build_command ${CMAKE_COMMAND} --build ${native_dir})
  foreach(target ${ARGN})
    list(APPEND build_command --target ${target})
  endforeach()
  ExternalProject_Add(native_build
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${native_dir}
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCODING_TESTS=ON
    BUILD_COMMAND ${build_command}
    INSTALL_COMMAND ""
    BUILD_ALWAYS TRUE
    USES_TERMINAL_BUILD TRUE)
  set(CODING_NATIVE_DIR "${native_dir}" PARENT_SCOPE)
endfunction()
