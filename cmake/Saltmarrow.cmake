# saltmarrow_module(<target> [DEPS ...] [SOURCES_FROM dir ...])
# One library per folder: every .cpp below the calling folder (not in a folder
# that has a CMakeLists.txt of its own) becomes part of <target>. Headers are
# included by their path from the repository root: #include "engine/core/Transform.h".
function(saltmarrow_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# The few heavy headers nearly every file includes, compiled once per target.
option(SALTMARROW_PCH "Precompile the common heavy headers" ON)
function(saltmarrow_pch target)
    if(SALTMARROW_PCH)
        target_precompile_headers(${target} PRIVATE
            <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp>
            <functional> <memory> <string> <vector> <map> <algorithm>)
    endif()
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
        saltmarrow_pch(${target})
    else()
        # A folder that has only headers so far.
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
        target_link_libraries(${target} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
    endif()
endfunction()

# saltmarrow_test(<target> DEPS ...): every .cpp in the calling folder is a test source.
function(saltmarrow_test target)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${target} PRIVATE
        SALTMARROW_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        SALTMARROW_BINARY_DIR="${CMAKE_BINARY_DIR}")
    saltmarrow_warnings(${target})
    saltmarrow_pch(${target})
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
