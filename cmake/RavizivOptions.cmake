# One INTERFACE target carries the language level, warnings and sanitizers for every layer.
add_library(raviziv_options INTERFACE)
target_compile_features(raviziv_options INTERFACE cxx_std_20)
target_compile_options(raviziv_options INTERFACE -Wall -Wextra)
# GCC 12 reports -Wrestrict for plain std::string assignments at -O2 (a false positive fixed in 13).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(raviziv_options INTERFACE -Wno-restrict)
endif()
target_include_directories(raviziv_options INTERFACE ${CMAKE_SOURCE_DIR}/src)
if(RAVIZIV_SANITIZE)
    target_compile_options(raviziv_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                     -fno-sanitize-recover=undefined)
    target_link_options(raviziv_options INTERFACE -fsanitize=address,undefined)
endif()
if(RAVIZIV_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "RAVIZIV_FUZZ needs clang: configure with CC=clang CXX=clang++")
    endif()
    # Coverage feedback for the whole core; the fuzz targets add libFuzzer's main when they link.
    target_compile_options(raviziv_options INTERFACE -g -O1 -fsanitize=fuzzer-no-link,address,undefined
                                                     -fno-omit-frame-pointer -fno-sanitize-recover=all)
    target_link_options(raviziv_options INTERFACE -fsanitize=address,undefined)
endif()
set(CMAKE_CXX_EXTENSIONS OFF)
# Rebuilds of unchanged sources come from ccache when it is installed.
find_program(RAVIZIV_CCACHE ccache)
if(RAVIZIV_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${RAVIZIV_CCACHE})
endif()
