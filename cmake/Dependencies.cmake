# Every third-party package is found here, in one place.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets PrintSupport Charts Test)
find_package(SDL2 REQUIRED)
find_package(GTest REQUIRED)
if(RAVIZIV_BENCH)
    find_package(benchmark REQUIRED)
endif()
