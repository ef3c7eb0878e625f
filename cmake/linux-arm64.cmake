# Debian's arm64: Linux on aarch64, built with Debian's cross compiler
# (package g++-aarch64-linux-gnu) and run under qemu-aarch64-static.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)
# The oldest processor the program must run on, as qemu names it, where
# make check-ports runs it: ARMv8.0-A: the Cortex-A53 of the Raspberry
# Pi 3.
set(ROVNICE_CPU_FLOOR cortex-a53)
# The release's names: the package's Architecture, and the tarball's
# machine, as uname -m prints it.
set(ROVNICE_DEB_ARCH arm64)
set(ROVNICE_MACHINE aarch64)
# Debian 12's linker for this target cannot pack relative relocations
# (DT_RELR): the static PIE keeps them unpacked.
set(ROVNICE_PACKED_RELOCATIONS OFF)
