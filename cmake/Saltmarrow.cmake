# saltmarrow_module(<target> [DEPS ...] [SOURCES_FROM dir ...])
# One library per folder: every .cpp below the calling folder (not in a folder
# that has a CMakeLists.txt of its own) becomes part of <target>. Headers are
# included by their path from the repository root: #include "engine/core/Transform.h".
# The settings every target of ours gets: warnings and a shared precompiled header.
function(saltmarrow_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    saltmarrow_pch(${target})
endfunction()

# Precompiled headers, built once for the whole build and shared between targets
# (REUSE_FROM) in two groups: saltmarrow_pch_common (the standard library, JSON
# and GLM) for libraries, programs, tools, fuzz targets and benchmarks, and
# saltmarrow_pch_tests (the same plus GoogleTest) for test programs. GCC takes a
# precompiled header only where the macros it saw are defined the same way, so
# every target compiles with the same flags: -pthread everywhere (top-level
# CMakeLists.txt), and each carrier links what its group links (GoogleTest's
# GTEST_HAS_PTHREAD). Definitions the headers never mention (the source and binary
# folders, cpp-httplib's options) may differ. -Winvalid-pch reports a target
# whose flags drift from its group's.
option(SALTMARROW_PCH "Precompile the common heavy headers" ON)
set(SALTMARROW_PCH_HEADERS
    <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp>
    <functional> <memory> <string> <string_view> <vector> <map> <set> <unordered_map>
    <optional> <algorithm> <cmath> <cstdint> <filesystem> <chrono> <mutex> <atomic>)
set(SALTMARROW_PCH_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h>)

# saltmarrow_pch_carrier(<carrier> <headers> <libraries...>): a static library of
# one empty source that owns a group's precompiled header.
function(saltmarrow_pch_carrier carrier headers)
    set(source ${CMAKE_BINARY_DIR}/generated/${carrier}.cpp)
    if(NOT EXISTS ${source})
        file(WRITE ${source} "// Owns the precompiled header its group of targets reuses.\n")
    endif()
    add_library(${carrier} STATIC ${source})
    target_link_libraries(${carrier} PRIVATE ${ARGN})
    target_compile_options(${carrier} PRIVATE -Wall -Wextra -Wno-unused-parameter -Winvalid-pch)
    target_precompile_headers(${carrier} PRIVATE ${headers})
endfunction()

# saltmarrow_pch(<target> [TESTS]): reuse the group's header (tests: with GoogleTest).
function(saltmarrow_pch target)
    cmake_parse_arguments(ARG "TESTS" "" "" ${ARGN})
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    if(NOT SALTMARROW_PCH OR reused)
        return()
    endif()
    if(ARG_TESTS)
        set(carrier saltmarrow_pch_tests)
        if(NOT TARGET ${carrier})
            saltmarrow_pch_carrier(${carrier} "${SALTMARROW_PCH_HEADERS};${SALTMARROW_PCH_TEST_HEADERS}"
                glm::glm nlohmann_json::nlohmann_json GTest::gtest GTest::gmock)
        endif()
    else()
        set(carrier saltmarrow_pch_common)
        if(NOT TARGET ${carrier})
            saltmarrow_pch_carrier(${carrier} "${SALTMARROW_PCH_HEADERS}" glm::glm nlohmann_json::nlohmann_json)
        endif()
    endif()
    target_precompile_headers(${target} REUSE_FROM ${carrier})
    target_compile_options(${target} PRIVATE -Winvalid-pch)
endfunction()

function(saltmarrow_module target)
    cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;DIRS" ${ARGN})
    set(dirs ${CMAKE_CURRENT_SOURCE_DIR})
    foreach(d IN LISTS ARG_DIRS)
        list(APPEND dirs ${CMAKE_SOURCE_DIR}/${d})
    endforeach()
    set(sources "")
    foreach(d IN LISTS dirs)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.c)
        list(APPEND sources ${found})
    endforeach()
    # Skip sources of nested folders that are targets of their own.
    foreach(src IN LISTS sources)
        get_filename_component(src_dir ${src} DIRECTORY)
        while(NOT src_dir STREQUAL CMAKE_CURRENT_SOURCE_DIR AND NOT src_dir STREQUAL CMAKE_SOURCE_DIR
              AND NOT src_dir IN_LIST dirs)
            if(EXISTS ${src_dir}/CMakeLists.txt)
                list(REMOVE_ITEM sources ${src})
                break()
            endif()
            get_filename_component(src_dir ${src_dir} DIRECTORY)
        endwhile()
    endforeach()
    if(sources)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
        target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
        saltmarrow_warnings(${target})
    else()
        # A folder that has only headers so far.
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
        target_link_libraries(${target} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
    endif()
endfunction()

# Test programs compile as unity builds: up to eight test files in one compile, so
# the headers they share (the engine's, GoogleTest's) and the templates they use
# are compiled once per batch. A test file keeps its helpers in an anonymous
# namespace under names of its own, so that files of one batch do not collide; a
# program whose files share helper names says NO_UNITY. Its tests sit in that same
# namespace: a test outside it would derive from a fixture of internal linkage,
# which gcc reports for every file but a batch's own (-Wsubobject-linkage).
option(SALTMARROW_UNITY_TESTS "Compile the test programs as unity builds" ON)

# saltmarrow_test(<target> [NO_UNITY] DEPS ...): every .cpp in the calling folder is a test source.
function(saltmarrow_test target)
    cmake_parse_arguments(ARG "NO_UNITY" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${target} PRIVATE
        SALTMARROW_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        SALTMARROW_BINARY_DIR="${CMAKE_BINARY_DIR}")
    saltmarrow_pch(${target} TESTS)
    saltmarrow_warnings(${target})
    if(SALTMARROW_UNITY_TESTS AND NOT ARG_NO_UNITY)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endif()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()

# saltmarrow_bench(<target> DEPS ...): every .cpp in the calling folder.
function(saltmarrow_bench target)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
    target_compile_definitions(${target} PRIVATE SALTMARROW_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    saltmarrow_warnings(${target})
endfunction()
