# Build speed: ccache when it is installed, precompiled headers for every library and for the
# test and benchmark executables, and unity builds of the libraries named in
# ORVEL_UNITY_LIBRARIES. The top CMakeLists applies it to every target at its end
# (orvel_build_fast_under), so that a library moved, split or added takes it without a line of
# its own.
option(ORVEL_FAST_BUILD
       "Unity builds and precompiled headers (off: every file compiled alone, e.g. to check that each includes what it uses)"
       ON)
set(ORVEL_UNITY_BATCH 8 CACHE STRING "Files per unity batch")
# The libraries whose files share batches: those with Qt's headers, the costliest to read. Each
# file's own names (anonymous namespaces) must then differ from those of the library's other
# files. The numeric layers keep one file per unit: their files share many short names (Pi,
# NotSet, the frame of date) that would need prefixes to no one's gain.
set(ORVEL_UNITY_LIBRARIES ui night_report catalogue scheduling)

# ccache when present, never required. A launcher given by the user (also through the
# environment variable of the same name) is kept.
if(NOT CMAKE_CXX_COMPILER_LAUNCHER AND NOT DEFINED ENV{CMAKE_CXX_COMPILER_LAUNCHER})
  find_program(ORVEL_CCACHE ccache)
  if(ORVEL_CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER "${ORVEL_CCACHE}")
  endif()
endif()
# ccache caches a file compiled with a precompiled header only under this sloppiness (the
# header's macros and time stamps are not part of its key). Set for our compiles alone, through
# a small launcher in the build folder.
if(ORVEL_FAST_BUILD AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache$")
  set(launcher "${PROJECT_BINARY_DIR}/orvel_ccache")
  file(WRITE "${launcher}"
       "#!/bin/sh\nCCACHE_SLOPPINESS=\"\${CCACHE_SLOPPINESS:+\$CCACHE_SLOPPINESS,}pch_defines,time_macros\" exec \"${CMAKE_CXX_COMPILER_LAUNCHER}\" \"$@\"\n")
  file(CHMOD "${launcher}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
       GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CXX_COMPILER_LAUNCHER "${launcher}")
endif()

# The standard headers nearly every file of the project includes.
set(ORVEL_COMMON_HEADERS
  <algorithm> <array> <cmath> <cstddef> <cstdint> <functional> <map> <memory> <optional>
  <sstream> <string> <string_view> <utility> <vector>)

# A library of ORVEL_UNITY_LIBRARIES: its files compiled in batches of ORVEL_UNITY_BATCH. Any
# other library, and an executable of several files (tests, benchmarks): each file alone (a
# failing test points to its file) over one precompiled header of the standard library and of
# what it links among GoogleTest, Google Benchmark and Qt.
function(orvel_build_fast target)
  if(NOT ORVEL_FAST_BUILD)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY" AND target IN_LIST ORVEL_UNITY_LIBRARIES)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                                               UNITY_BUILD_BATCH_SIZE ${ORVEL_UNITY_BATCH})
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(LENGTH sources count)
  if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY)$" OR count LESS 3)
    return()
  endif()
  set(headers ${ORVEL_COMMON_HEADERS})
  get_target_property(links ${target} LINK_LIBRARIES)
  if(links MATCHES "GTest::")
    list(APPEND headers <gtest/gtest.h>)
  endif()
  if(links MATCHES "benchmark::")
    list(APPEND headers <benchmark/benchmark.h>)
  endif()
  if("ui" IN_LIST links OR links MATCHES "Qt6::Widgets")
    list(APPEND headers <QtWidgets/QtWidgets>)
  endif()
  if(links MATCHES "Qt6::Test")
    list(APPEND headers <QtTest/QtTest>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# orvel_build_fast for every target defined under `dir`, its subfolders included: called once
# at the end of the top CMakeLists, so that a library added or moved needs nothing more.
function(orvel_build_fast_under dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    orvel_build_fast(${target})
  endforeach()
  get_property(folders DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(folder IN LISTS folders)
    orvel_build_fast_under("${folder}")
  endforeach()
endfunction()
