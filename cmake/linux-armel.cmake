# Debian's armel: Linux on arm, built with Debian's cross compiler
# (package g++-arm-linux-gnueabi) and run under qemu-arm-static.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm-static)
# The oldest processor the program must run on, as qemu names it, where
# make check-ports runs it: ARMv5TE, Debian's armel baseline: the
# ARM926EJ-S of old boards and NAS boxes.
set(ROVNICE_CPU_FLOOR arm926)
# The release's names: the package's Architecture, and the tarball's
# machine, as uname -m prints it.
set(ROVNICE_DEB_ARCH armel)
set(ROVNICE_MACHINE armv5tel)
# Debian 12's C library for this target has no start-up for a static PIE
# (rcrt1.o), and its linker packs no relative relocations: the program is
# a plain static one.
set(ROVNICE_STATIC_PIE OFF)
