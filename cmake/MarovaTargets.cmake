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

# Test code builds without optimisation and without debug line tables: it is compiled far more
# than it runs. Libraries keep the configuration's flags and every sanitizer check.
# In the sanitized build, test code also leaves out the null-pointer and alignment checks of the
# undefined-behaviour sanitizer: they instrument every member access and reference binding of
# the test framework's macros and were about three tenths of a test batch's compile time (the
# line tables a few hundredths more). Test code keeps AddressSanitizer and every other
# undefined-behaviour check (arithmetic, shifts, bounds, enums, bools, returns, ...).
# What this leaves unchecked beyond the tests' own lines: an inline or template function of a
# library header that a test calls is compiled into the test object as well, and the linker
# keeps one copy, usually the test's; in test programs such functions may run without the
# null-pointer and alignment checks (a null dereference still stops under AddressSanitizer).
# The library's own out-of-line code and the game programs keep every check.
function(marova_test_flags target)
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${target} PRIVATE -O0 -g0)
  endif()
  if(MAROVA_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=null,alignment)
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

# One test program per folder: every .cpp under tests/ of the folder and its subfolders (grouped
# by concern), tests/support/ excepted. CTest runs it as
# one entry, or with SHARDS n as n entries that each run every n-th test of the program
# (GoogleTest's own sharding: together they run every test once), so the longest programs run
# side by side on a two-core machine. COST (seconds, about) starts the long entries first: a
# fresh build has no timings of earlier runs.
# marova_tests(<library target> [SHARDS <n>] [COST <seconds>] [DEPS <extra targets>...])
function(marova_tests target)
  if(NOT MAROVA_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SHARDS;COST" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/tests/support/")
  if(NOT sources)
    return()
  endif()
  add_executable(${target}_tests ${sources})
  target_link_libraries(${target}_tests PRIVATE ${target} ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  marova_test_flags(${target}_tests)
  if(MAROVA_UNITY)
    set_target_properties(${target}_tests PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 32)
  endif()
  # The software rasteriser draws on the test thread alone (LP_NUM_THREADS=0): the test programs
  # keep the OpenGL driver loaded to their end (what it holds stays reachable for the leak
  # checker), and worker threads still alive at exit make the leak checker's thread stop fail
  # under load ("Tracer caught signal 11") after every test passed.
  marova_add_test_entries(${target} ${target}_tests "${ARG_SHARDS}" "${ARG_COST}"
                          "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;LP_NUM_THREADS=0")
endfunction()

# The CTest entries of one test program: <name> alone, or <name>_shard<i> for i in 0..n-1.
# marova_add_test_entries(<name> <program target> <shards or empty> <cost or empty> <environment>)
function(marova_add_test_entries name program shards cost environment)
  if(NOT shards OR shards LESS 2)
    set(shards 1)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    if(shards EQUAL 1)
      set(entry ${name})
      set(entry_environment "${environment}")
    else()
      set(entry ${name}_shard${index})
      set(entry_environment "${environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
    endif()
    # Tests write their fixtures under the working folder (the game's resource folders are
    # relative to it): shards of one program running side by side each get their own.
    set(folder ${CMAKE_CURRENT_BINARY_DIR})
    if(shards GREATER 1)
      set(folder ${CMAKE_CURRENT_BINARY_DIR}/shard${index})
      file(MAKE_DIRECTORY ${folder})
    endif()
    add_test(NAME ${entry} COMMAND ${program} --gtest_brief=1 WORKING_DIRECTORY ${folder})
    set_tests_properties(${entry} PROPERTIES ENVIRONMENT "${entry_environment}")
    if(cost)
      set_tests_properties(${entry} PROPERTIES COST ${cost})
    endif()
  endforeach()
endfunction()

# One benchmark program per source file under bench/.
function(marova_benchmark name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()
