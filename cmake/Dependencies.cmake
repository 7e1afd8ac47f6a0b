# Every outside library, found once. Targets are named after what they are, so
# module CMakeLists read the same whichever way a library was found.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_package(glm REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
find_package(Freetype REQUIRED)
find_package(CURL REQUIRED)
find_package(Bullet MODULE REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
pkg_check_modules(LIBNOTIFY IMPORTED_TARGET libnotify)

if(NOT TARGET Bullet::Bullet)
    add_library(Bullet::Bullet INTERFACE IMPORTED)
    target_include_directories(Bullet::Bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
    target_link_libraries(Bullet::Bullet INTERFACE ${BULLET_LIBRARIES})
endif()

# Recast/Detour ship neither CMake nor pkg-config files on Debian.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
    find_library(${lib}_LIBRARY ${lib} REQUIRED)
endforeach()
add_library(Recast::Recast INTERFACE IMPORTED)
target_include_directories(Recast::Recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(Recast::Recast INTERFACE
    ${DetourTileCache_LIBRARY} ${DetourCrowd_LIBRARY} ${Detour_LIBRARY} ${Recast_LIBRARY})

if(SALTMARROW_BUILD_TESTS)
    find_package(GTest REQUIRED)
    # cpp-httplib on Debian is a compiled library built with OpenSSL, zlib and
    # brotli; its pkg-config flags must be used or class layouts differ.
    pkg_check_modules(HTTPLIB IMPORTED_TARGET cpp-httplib)
endif()
if(SALTMARROW_BUILD_BENCH)
    find_package(benchmark REQUIRED)
endif()
