# Every third-party package is found here, in one place.
include(${CMAKE_CURRENT_LIST_DIR}/CoreDependencies.cmake)
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets PrintSupport Charts Test SerialPort TextToSpeech)
find_package(SDL2 REQUIRED)
# Recordings and audio files (sound).
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
# The station: MIDI paddles (over ALSA and JACK) and the device threads.
pkg_check_modules(RTMIDI REQUIRED IMPORTED_TARGET rtmidi)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
if(RAVIZIV_BENCH)
    find_package(benchmark REQUIRED)
endif()
