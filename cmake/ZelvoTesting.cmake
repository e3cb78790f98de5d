# Helpers for the test suite, the fuzz targets and the benchmarks.
#
#   zelvo_gtest(NAME name SOURCES a.cpp ... [XINPUT] [TIMEOUT s] [LIBS ...])
#       a GoogleTest executable linked with the layers' objects; XINPUT serialises it
#       with every other test that sends X input (one pointer, one focus); LAYERS names
#       the object layers it links when not all of them.
#   zelvo_lua_test(NAME name SCRIPT file.lua [XINPUT] [TIMEOUT s] [ARGS ...])
#       a script run by Debian's lua5.1 against the built plug-in.
#   OWNDISPLAY (either function): the test runs under an X server of its own
#       (scripts/with-xvfb.sh), so windows that other tests open meanwhile can neither
#       take its keyboard focus nor cover its pointer; such a test needs no XINPUT.
#   zelvo_fuzz(NAME name SOURCES ...)      (only with ZELVO_FUZZ)
#   zelvo_bench(NAME name SOURCES ... [LIBS ...])
#
# Every test runs in its own scratch folder (build/tests/work/NAME) and sees
#   ZELVO_TEST_DATA  the tests/data folder
#   ZELVO_SOURCE_DIR the source tree
#   ZELVO_BUILD_DIR  the build tree (the plug-in is in ZELVO_BUILD_DIR/lua)
#   SDL_VIDEODRIVER  x11 (the suite runs under one Xvfb; no display is a failure)

set(ZELVO_TEST_DATA ${CMAKE_SOURCE_DIR}/tests/data)

# Mesa keeps allocations until exit, and its LLVM JIT frees with free() what it
# allocated with new: both are Mesa's, not ours, and would fail every GL test.
set(ZELVO_ASAN_OPTIONS "detect_leaks=0:alloc_dealloc_mismatch=0")

if(ZELVO_SANITIZE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
    OUTPUT_VARIABLE ZELVO_ASAN_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
  # lua5.1 is a C program: without the C++ runtime loaded before the plug-in, the sanitizer
  # finds no __cxa_throw to forward to and stops at the first C++ exception.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++.so
    OUTPUT_VARIABLE ZELVO_CXX_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()

# The script threads' state set-up that the tests and the thread benchmark share, apart
# from zelvo_testcommon, which needs GoogleTest.
set(ZELVO_TESTTHREADS_SOURCES ${CMAKE_SOURCE_DIR}/tests/common/thread_state.cpp)
if(ZELVO_TESTS OR ZELVO_BENCH)
  add_library(zelvo_testthreads STATIC ${ZELVO_TESTTHREADS_SOURCES})
  target_include_directories(zelvo_testthreads PUBLIC ${CMAKE_SOURCE_DIR}/tests/common)
  target_link_libraries(zelvo_testthreads PUBLIC zelvo_internals)
endif()

function(zelvo_test_env name out)
  set(workdir ${CMAKE_BINARY_DIR}/tests/work/${name})
  file(MAKE_DIRECTORY ${workdir})
  set(env
    "ZELVO_TEST_DATA=${ZELVO_TEST_DATA}"
    "ZELVO_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    "ZELVO_BUILD_DIR=${CMAKE_BINARY_DIR}"
    "ZELVO_TEST_WORKDIR=${workdir}"
    "SDL_VIDEODRIVER=x11"
    "LUA_CPATH=${CMAKE_BINARY_DIR}/lua/?.so"
    # ctest's ENVIRONMENT is a list: a semicolon inside a value must be escaped.
    "LUA_PATH=${CMAKE_SOURCE_DIR}/tests/lua/?.lua\\;${CMAKE_SOURCE_DIR}/?.lua\\;\\;")
  set(${out} "${env}" PARENT_SCOPE)
  set(${out}_DIR ${workdir} PARENT_SCOPE)
endfunction()

# The command prefix of a test that asks for an X server of its own.
function(zelvo_display_wrapper owndisplay out)
  set(wrapper)
  if(owndisplay)
    set(wrapper ${CMAKE_SOURCE_DIR}/scripts/with-xvfb.sh)
  endif()
  set(${out} ${wrapper} PARENT_SCOPE)
endfunction()

function(zelvo_test_properties name env timeout xinput)
  if(NOT timeout)
    set(timeout 180)
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${timeout})
  if(xinput)
    # Alone, not only apart from each other: with no window manager SDL gives every window
    # it shows the input focus, so a window opened by any test running beside this one
    # would take its keys.
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK xinput RUN_SERIAL TRUE)
  endif()
endfunction()

function(zelvo_gtest)
  cmake_parse_arguments(T "XINPUT;OWNDISPLAY" "NAME;TIMEOUT" "SOURCES;LIBS;ENV;LAYERS" ${ARGN})
  if(NOT T_LAYERS)
    set(T_LAYERS ${ZELVO_OBJECT_LAYERS})
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LAYERS} zelvo_internals zelvo_testcommon
    GTest::gtest_main ${T_LIBS})
  zelvo_test_env(${T_NAME} env)
  if(ZELVO_SANITIZE)
    list(APPEND env "ASAN_OPTIONS=${ZELVO_ASAN_OPTIONS}")
  endif()
  zelvo_display_wrapper(${T_OWNDISPLAY} display_wrapper)
  add_test(NAME ${T_NAME} COMMAND ${display_wrapper} $<TARGET_FILE:${T_NAME}>
    WORKING_DIRECTORY ${env_DIR})
  zelvo_test_properties(${T_NAME} "${env};${T_ENV}" "${T_TIMEOUT}" ${T_XINPUT})
endfunction()

function(zelvo_lua_test)
  cmake_parse_arguments(T "XINPUT;OWNDISPLAY" "NAME;SCRIPT;TIMEOUT" "ARGS;ENV" ${ARGN})
  zelvo_test_env(${T_NAME} env)
  if(ZELVO_SANITIZE)
    list(APPEND env "LD_PRELOAD=${ZELVO_ASAN_RUNTIME} ${ZELVO_CXX_RUNTIME}" "ASAN_OPTIONS=${ZELVO_ASAN_OPTIONS}")
  endif()
  get_filename_component(script ${T_SCRIPT} ABSOLUTE)
  zelvo_display_wrapper(${T_OWNDISPLAY} display_wrapper)
  add_test(NAME ${T_NAME} COMMAND ${display_wrapper} lua5.1 ${script} ${T_ARGS}
    WORKING_DIRECTORY ${env_DIR})
  zelvo_test_properties(${T_NAME} "${env};${T_ENV}" "${T_TIMEOUT}" ${T_XINPUT})
endfunction()

function(zelvo_fuzz)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${ZELVO_OBJECT_LAYERS} zelvo_internals ${T_LIBS})
  target_link_options(${T_NAME} PRIVATE -fsanitize=fuzzer)
endfunction()

function(zelvo_bench)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${ZELVO_OBJECT_LAYERS} zelvo_internals ${T_LIBS})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
