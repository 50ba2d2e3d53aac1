# The one library the core itself uses: FFTW for the audio decoder's spectra.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFTW3F REQUIRED IMPORTED_TARGET fftw3f)
