# Debian's ppc64el: Linux on ppc64le, built with Debian's cross compiler
# (package g++-powerpc64le-linux-gnu) and run under qemu-ppc64le-static.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(CMAKE_C_COMPILER powerpc64le-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER powerpc64le-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/powerpc64le-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-ppc64le-static)
# The oldest processor the program must run on, as qemu names it, where
# make check-ports runs it: POWER8, Debian's ppc64el baseline.
set(ROVNICE_CPU_FLOOR power8)
# The release's names: the package's Architecture, and the tarball's
# machine, as uname -m prints it.
set(ROVNICE_DEB_ARCH ppc64el)
set(ROVNICE_MACHINE ppc64le)
# Debian 12's C library for this target has no start-up for a static PIE
# (rcrt1.o): the program is a plain static one.
set(ROVNICE_STATIC_PIE OFF)
