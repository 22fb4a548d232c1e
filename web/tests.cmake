# The browser build's tests. Their drivers are native: the end-to-end runner,
# the programs and the reals' test programs of a native build with its tests
# (CODING_NATIVE_BUILD, see native_build.cmake). The runner is told to start
# every case's program as the site's module, through scripts/run-wasm, and
# to show the cases a browser cannot hold (a full disk, names that are not
# Unicode text) as skipped.
include(${CMAKE_SOURCE_DIR}/cmake/native_build.cmake)
coding_native_build(e2e_tests real_terms extended_ops real_store byte_search_check ${CODING_WEB_PROGRAMS} trace_steps)

find_program(CODING_PYTHON NAMES python3 REQUIRED)
set(wasm_test_environment "CODING_WASM_SITE=${CODING_SITE_DIR}")

# Every cases file against the site's module of its program.
foreach(program ${CODING_WEB_PROGRAMS})
  add_test(NAME e2e_wasm_${program}
           COMMAND ${CODING_NATIVE_DIR}/tests/e2e_tests --gtest_filter=e2e_${program}.*)
  set_tests_properties(e2e_wasm_${program} PROPERTIES ENVIRONMENT
    "${wasm_test_environment};CODING_CASE_PLATFORM=wasm;CODING_PROGRAM_LAUNCHER=${CMAKE_SOURCE_DIR}/scripts/run-wasm")
endforeach()

# run-wasm when a file cannot be written back: one line and status 1 (the
# cases cannot set the limit on a file's size that makes the write fail).
add_test(NAME wasm_write_back_failure
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/write_back_test.sh ${CMAKE_SOURCE_DIR}/scripts/run-wasm)
set_tests_properties(wasm_write_back_failure PROPERTIES ENVIRONMENT "${wasm_test_environment}")

# A test program of tests/real_terms (or of the folder given after its name)
# built as a module and run against its native build (made in the native tree
# under the same name): the two must print the same lines.
set(CODING_TEST_MODULES_DIR ${CMAKE_BINARY_DIR}/test_modules)
function(coding_native_wasm_comparison program)
  set(folder real_terms)
  if(ARGC GREATER 1)
    set(folder ${ARGV1})
  endif()
  add_executable(${program} ${CMAKE_SOURCE_DIR}/tests/${folder}/${program}.cpp)
  target_link_libraries(${program} PRIVATE runtime)
  coding_wasm_module(${program} ${CODING_TEST_MODULES_DIR})
  add_test(NAME wasm_${program}
           COMMAND ${CMAKE_COMMAND}
                   -DNATIVE=${CODING_NATIVE_DIR}/tests/${program}
                   "-DWASM=${CMAKE_SOURCE_DIR}/scripts/run-wasm;${CODING_TEST_MODULES_DIR}/${program}.js"
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/compare_outputs.cmake)
endfunction()

# The stored results of logl and expl, against the native build's.
coding_native_wasm_comparison(real_terms)

# Native and wasm programs on generated texts: the same output and files.
add_test(NAME wasm_differential
         COMMAND ${CODING_PYTHON} ${CMAKE_SOURCE_DIR}/tests/kit/wasm_differential_test.py -v)
set_tests_properties(wasm_differential PROPERTIES
  ENVIRONMENT "${wasm_test_environment};KIT_NATIVE_DIR=${CODING_NATIVE_DIR}")

# Native and wasm programs on 10 000 texts built to put printed figures on
# decimal ties: the same output and files.
add_test(NAME wasm_tie_differential
         COMMAND ${CODING_PYTHON} ${CMAKE_SOURCE_DIR}/tests/kit/tie_differential_test.py -v)
set_tests_properties(wasm_tie_differential PROPERTIES
  ENVIRONMENT "${wasm_test_environment};KIT_NATIVE_DIR=${CODING_NATIVE_DIR}" TIMEOUT 1500)

# The four operations at the x87's width in software, against the x87's own.
coding_native_wasm_comparison(extended_ops)

# The store of a real on the bits against the formula it replaced, both run
# as a module and natively (each must find no value stored differently).
coding_native_wasm_comparison(real_store)

# The browser build's own byte search (sixteen bytes a comparison) against a
# plain loop, and its count of searches against the native run's.
coding_native_wasm_comparison(byte_search_check runtime_checks)
target_include_directories(byte_search_check PRIVATE ${CMAKE_SOURCE_DIR}/runtime/src)

# The site's trace_steps against the site's programs on the samples and on
# texts of equal counts: each trace ends where its program ends, and prints
# the native trace's bytes.
find_program(CODING_NODE NAMES node nodejs REQUIRED)
add_test(NAME wasm_trace_steps
         COMMAND ${CODING_NODE} --test ${CMAKE_SOURCE_DIR}/tests/kit/trace_steps_test.mjs)
set_tests_properties(wasm_trace_steps PROPERTIES
  ENVIRONMENT "${wasm_test_environment};KIT_NATIVE_DIR=${CODING_NATIVE_DIR}")
