# Every third-party package is found here, in one place.
include(${CMAKE_CURRENT_LIST_DIR}/CoreDependencies.cmake)
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets PrintSupport Charts Test)
find_package(SDL2 REQUIRED)
# Recordings and audio files (sound).
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
find_package(GTest REQUIRED)
if(RAVIZIV_BENCH)
    find_package(benchmark REQUIRED)
endif()
