# Debian's armhf: Linux on arm, built with Debian's cross compiler
# (package g++-arm-linux-gnueabihf) and run under qemu-arm-static.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm-static)
# The release's names: the package's Architecture, and the tarball's
# machine, as uname -m prints it.
set(ROVNICE_DEB_ARCH armhf)
set(ROVNICE_MACHINE armv7l)
# Debian 12's C library for this target has no start-up for a static PIE
# (rcrt1.o), and its linker packs no relative relocations: the program is
# a plain static one.
set(ROVNICE_STATIC_PIE OFF)
