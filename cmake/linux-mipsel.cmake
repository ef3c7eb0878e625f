# Debian's mipsel: Linux on mips, built with Debian's cross compiler
# (package g++-mipsel-linux-gnu) and run under qemu-mipsel-static.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips)
set(CMAKE_C_COMPILER mipsel-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER mipsel-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/mipsel-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-mipsel-static)
# The oldest processor the program must run on, as qemu names it, where
# make check-ports runs it: MIPS32 release 2, Debian's mipsel baseline:
# the 24Kf.
set(ROVNICE_CPU_FLOOR 24Kf)
# The release's names: the package's Architecture, and the tarball's
# machine, as uname -m prints it.
set(ROVNICE_DEB_ARCH mipsel)
set(ROVNICE_MACHINE mipsel)
# Debian 12's C library for this target has no start-up for a static PIE
# (rcrt1.o), and its linker packs no relative relocations: the program is
# a plain static one.
set(ROVNICE_STATIC_PIE OFF)
# Its linker places the GOT beside the small data that the global pointer
# reaches, after the data: it lies outside GNU_RELRO and stays writable.
set(ROVNICE_WRITABLE_GOT ON)
