# Every third-party library comes from Debian's packages (scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(spdlog CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)  # remote config, analytics, accounts
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)       # password hashes, tokens
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil libswresample)

# Bullet: Debian's BulletConfig.cmake is broken; CMake's own find module works.
find_package(Bullet REQUIRED)
add_library(ash_bullet INTERFACE)
target_include_directories(ash_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(ash_bullet INTERFACE ${BULLET_LIBRARIES})

# Recast/Detour ship no CMake config.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
add_library(ash_recast INTERFACE)
target_include_directories(ash_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(ash_recast INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})

if(ASH_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(ASH_BUILD_BENCH)
  find_package(benchmark CONFIG REQUIRED)
endif()
