#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks (with their peer programs) need,
# only those not yet installed.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n
    libsdl2-dev libfftw3-dev libsndfile1-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth imagemagick fonts-dejavu-core
    pulseaudio pulseaudio-utils sox
    poppler-utils
    desktop-file-utils appstream dpkg-dev
    clang libclang-rt-14-dev ccache
    bsdgames ebook2cw morse2ascii lintian
    qt6-serialport-dev librtmidi-dev jackd2 cwdaemon cw tlf tmux
    qt6-speech-dev qt6-declarative-dev qt6-speech-speechd-plugin speech-dispatcher speech-dispatcher-espeak-ng espeak-ng at-spi2-core python3-pyatspi dbus xdotool
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    SUDO=""
    if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
