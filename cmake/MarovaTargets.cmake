# One static library per folder: every .cpp in the folder and its subfolders, tests/ excepted.
# Unity batches of 32 sources: fewer compiler runs over the same headers (a clean test build takes
# about a fifth less CPU time than with 16), so names at namespace scope, anonymous ones included,
# must stay distinct across one folder's sources and across its tests.
# marova_library(<target> [DEPS <targets or libraries>...])
function(marova_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  # Paths relative to the folder: a checkout whose own path holds a "tests" folder keeps its sources.
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "(^|/)tests/")
  list(TRANSFORM sources PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  if(MAROVA_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 32)
  endif()
  marova_use_library_pch(${target})
endfunction()

# Precompiled header of test code: it belongs to an object library of its own that is built once
# and reused by every test program and test support library (they share the test flags). Library
# code has none: its batches include few heavy headers, and a shared header would hide a missing
# include. MAROVA_PCH=OFF compiles without it (each batch parses the headers itself).
option(MAROVA_PCH "Precompiled header for the test programs" ON)
# marova_pch_owner(<owner target> <headers>...): the object library that builds a header.
function(marova_pch_owner owner)
  set(source ${PROJECT_BINARY_DIR}/${owner}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Owner of a precompiled header.\n")
  endif()
  add_library(${owner} OBJECT ${source})
  target_precompile_headers(${owner} PRIVATE ${ARGN})
  # Without its time stamp the header can be cached by the compiler cache (see the top
  # CMakeLists.txt).
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${owner} PRIVATE -Xclang -fno-pch-timestamp)
  endif()
endfunction()

# Precompiled headers of library code in the sanitized test build (MAROVA_LIB_PCH, on there): the
# standard headers and the project headers most sources of a layer include, parsed once instead of
# in every unity batch (a batch of the upper client libraries 26.3 s -> 23.6 s of processor time,
# one of the engine's core 7.8 s -> 6.1 s). Each header set holds only headers that every library
# using it may include (scripts/check_layers.sh), so a header the set brings in is never one the
# layers forbid; the platform libraries have none. Builds without it (release, benchmarks, fuzz)
# parse each source's own includes and so still catch a missing include.
# marova_library_pch_headers(<set>): the headers of "base" (the engine and the lower client
# libraries, the tools) or "client" (the client's windows, guild and states).
function(marova_library_pch_headers set out)
  set(headers <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <functional> <map>
      <memory> <string> <utility> <vector>
      "${PROJECT_SOURCE_DIR}/platform/os/ByteReader.h" "${PROJECT_SOURCE_DIR}/platform/os/OsServices.h"
      "${PROJECT_SOURCE_DIR}/engine/core/stream/NiObjectStream.h"
      "${PROJECT_SOURCE_DIR}/engine/core/system/DebugLineArray.h"
      "${PROJECT_SOURCE_DIR}/engine/core/object/NiRefPtr.h"
      "${PROJECT_SOURCE_DIR}/engine/core/object/NiCloningContext.h"
      "${PROJECT_SOURCE_DIR}/engine/core/scene/nodes/NiNode.h"
      "${PROJECT_SOURCE_DIR}/engine/core/texture/NiPixelData.h"
      "${PROJECT_SOURCE_DIR}/engine/core/system/NiSystem.h"
      "${PROJECT_SOURCE_DIR}/engine/core/property/NiInheritedProperties.h"
      "${PROJECT_SOURCE_DIR}/engine/core/geometry/NiTriShape.h")
  if(set STREQUAL "client")
    foreach(header client/data/text/TextLookup.h client/data/records/PlayerCharData.h
                   client/data/catalogue/CatalogueTables.h client/app/application/GameSubsystemHooks.h
                   client/protocol/GameRequests.h client/ui/window/UiWindowManager.h client/ui/window/PgWinText.h
                   client/ui/window/PgWinBut.h client/ui/window/PgWinImage.h client/ui/scene/UiSceneSeam.h
                   client/ui/scene/UiSceneHelpers.h client/ui/controls/MessageWin.h
                   client/characters/character/MainChar.h client/characters/items/Inventory.h
                   client/characters/manager/CharMgr.h client/windows/pattern/GameWindow.h)
      list(APPEND headers "${PROJECT_SOURCE_DIR}/${header}")
    endforeach()
  endif()
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

option(MAROVA_LIB_PCH "Precompiled headers for the libraries (the sanitized test build)" ${MAROVA_SANITIZE})
# marova_use_library_pch(<library target>): the header set of the library's layer, if any.
function(marova_use_library_pch target)
  if(NOT MAROVA_LIB_PCH OR NOT MAROVA_UNITY)
    return()
  endif()
  if(target MATCHES "^client_(windows|guild|states|house)$")
    set(set client)
  elseif(target MATCHES "^(engine_|client_|sampleserver_core$)")
    set(set base)
  else()
    return()
  endif()
  if(NOT TARGET marova_${set}_pch)
    marova_library_pch_headers(${set} headers)
    marova_pch_owner(marova_${set}_pch ${headers})
    target_include_directories(marova_${set}_pch PRIVATE ${PROJECT_SOURCE_DIR})
  endif()
  set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM marova_${set}_pch)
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

# Test code: the test framework's headers (some three seconds of a test batch's compile time, and
# the templates they instantiate in every batch) and the standard headers most tests include.
function(marova_use_test_pch target)
  if(NOT MAROVA_PCH)
    return()
  endif()
  if(NOT TARGET marova_test_pch)
    marova_pch_owner(marova_test_pch
      <gtest/gtest.h> <gmock/gmock.h>
      <algorithm> <array> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem>
      <fstream> <functional> <map> <memory> <optional> <set> <string> <utility> <vector>)
    target_link_libraries(marova_test_pch PRIVATE GTest::gtest GTest::gmock)
    marova_test_flags(marova_test_pch)
  endif()
  set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM marova_test_pch)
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
  marova_use_test_pch(${target})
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
  marova_use_test_pch(${target}_tests)
  if(MAROVA_UNITY)
    set_target_properties(${target}_tests PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 32)
  endif()
  # The software rasteriser draws on the test thread alone (LP_NUM_THREADS=0): the test programs
  # keep the OpenGL driver loaded to their end (what it holds stays reachable for the leak
  # checker), and worker threads still alive at exit make the leak checker's thread stop fail
  # under load ("Tracer caught signal 11") after every test passed.
  # The driver's compiled shaders are kept in one disk cache of the build folder that every test
  # program shares: each pixel test makes its own device, whose shaders the rasteriser compiled
  # again for every test (client_world's tests 26.5 s of processor time without the cache, 20.2 s
  # with an empty one, 13.3 s with a full one). The cache's writer thread is ended by the driver's
  # own exit handler, which runs before the leak checker's.
  marova_add_test_entries(${target} ${target}_tests "${ARG_SHARDS}" "${ARG_COST}"
                          "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;LP_NUM_THREADS=0;MESA_SHADER_CACHE_DISABLE=false;MESA_SHADER_CACHE_DIR=${PROJECT_BINARY_DIR}/.shadercache")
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
    # Two of CTest's slots: test.sh runs twice as many entries as the machine has processors, so
    # that the end-to-end roads (one slot each), which mostly wait, run beside each other, while
    # test programs, which keep a processor busy, still run one a processor.
    set_tests_properties(${entry} PROPERTIES ENVIRONMENT "${entry_environment}" PROCESSORS 2)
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
