# The Windows build's own tests, beside the suite that runs under Wine: the
# programs against those of a native build (CODING_NATIVE_BUILD, see
# native_build.cmake), the reals from logl and expl against glibc's, the
# programs on a console, and the zip that cpack makes.
include(${PROJECT_SOURCE_DIR}/cmake/native_build.cmake)
coding_native_build(real_terms ${CODING_PROGRAMS})

# The words that run a Windows program here (the build's emulator).
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " wine_run)

# MinGW's logl and expl against glibc's, as the stored 40-bit reals see them.
add_test(NAME windows_real_terms
         COMMAND ${CMAKE_COMMAND}
                 -DNATIVE=${CODING_NATIVE_DIR}/tests/real_terms
                 "-DWASM=${CMAKE_CROSSCOMPILING_EMULATOR};$<TARGET_FILE:real_terms>"
                 -P ${PROJECT_SOURCE_DIR}/web/compare_outputs.cmake)

find_program(CODING_PYTHON NAMES python3 REQUIRED)
# Native and Windows programs on generated texts: the same output and files.
add_test(NAME windows_differential
         COMMAND ${CODING_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/kit/windows_differential_test.py -v)
set_tests_properties(windows_differential PROPERTIES
  ENVIRONMENT "KIT_NATIVE_DIR=${CODING_NATIVE_DIR};KIT_WINDOWS_DIR=${CMAKE_BINARY_DIR};KIT_WINE_RUN=${wine_run}")

# The programs on a Windows console (Wine's, shown on a pseudo-terminal).
add_test(NAME windows_console
         COMMAND ${CODING_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/kit/windows_console_test.py -v)
set_tests_properties(windows_console PROPERTIES
  ENVIRONMENT "KIT_WINDOWS_DIR=${CMAKE_BINARY_DIR};KIT_WINE_RUN=${wine_run}")

# Paths past the old limit of 260 characters, read and written.
add_test(NAME windows_long_paths
         COMMAND ${CODING_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/kit/windows_long_path_test.py -v)
set_tests_properties(windows_long_paths PROPERTIES
  ENVIRONMENT "KIT_WINDOWS_DIR=${CMAKE_BINARY_DIR};KIT_WINE_RUN=${wine_run}")

# The zip for Windows users: its files, and a program started in the
# unpacked folder as a double click starts it.
add_test(NAME windows_package
         COMMAND ${CODING_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/kit/windows_package_test.py -v)
set_tests_properties(windows_package PROPERTIES
  ENVIRONMENT "KIT_BUILD_DIR=${CMAKE_BINARY_DIR};KIT_CPACK=${CMAKE_CPACK_COMMAND};KIT_WINE_RUN=${wine_run};KIT_OBJDUMP=${CMAKE_OBJDUMP};KIT_VERSION=${PROJECT_VERSION}")
