# One static library per folder: every .cpp in the folder and its subfolders, tests/ excepted.
# Unity batches of 32 sources: fewer compiler runs over the same headers (a clean test build takes
# about a fifth less CPU time than with 16), so names at namespace scope, anonymous ones included,
# must stay distinct across one folder's sources and across its tests.
# marova_library(<target> [DEPS <targets or libraries>...])
function(marova_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/tests/")
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  if(MAROVA_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 32)
  endif()
endfunction()

# Test code builds without optimisation and with line tables only: it is compiled far more
# than it runs. Libraries keep the configuration's flags (and the sanitizers).
function(marova_test_flags target)
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${target} PRIVATE -O0 -g1)
  endif()
endfunction()

# Shared test support of a folder: the .cpp files under tests/support/, as a static library
# that other folders' tests may link.
# marova_test_support(<target> DEPS <targets>...)
function(marova_test_support target)
  if(NOT MAROVA_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp)
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} GTest::gtest)
  marova_test_flags(${target})
endfunction()

# One test program per folder: every .cpp directly under tests/ of the folder, registered
# with CTest as one entry (a process per test costs more than most tests).
# marova_tests(<library target> [DEPS <extra targets>...])
function(marova_tests target)
  if(NOT MAROVA_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target}_tests ${sources})
  target_link_libraries(${target}_tests PRIVATE ${target} ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  marova_test_flags(${target}_tests)
  if(MAROVA_UNITY)
    set_target_properties(${target}_tests PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 32)
  endif()
  add_test(NAME ${target} COMMAND ${target}_tests --gtest_brief=1
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  # The software rasteriser draws on the test thread alone (LP_NUM_THREADS=0): the test programs
  # keep the OpenGL driver loaded to their end (what it holds stays reachable for the leak
  # checker), and worker threads still alive at exit make the leak checker's thread stop fail
  # under load ("Tracer caught signal 11") after every test passed.
  set_tests_properties(${target} PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;LP_NUM_THREADS=0")
endfunction()

# One benchmark program per source file under bench/.
function(marova_benchmark name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()
