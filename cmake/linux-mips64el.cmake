# Debian's mips64el: Linux on mips64, built with Debian's cross compiler
# (package g++-mips64el-linux-gnuabi64) and run under qemu-mips64el-static.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips64)
set(CMAKE_C_COMPILER mips64el-linux-gnuabi64-gcc)
set(CMAKE_CXX_COMPILER mips64el-linux-gnuabi64-g++)
set(CMAKE_FIND_ROOT_PATH /usr/mips64el-linux-gnuabi64)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-mips64el-static)
# The oldest processor the program must run on, as qemu names it, where
# make check-ports runs it: MIPS64 release 2, Debian's mips64el
# baseline: the 5KEf.
set(ROVNICE_CPU_FLOOR 5KEf)
# The release's names: the package's Architecture, and the tarball's
# machine, as uname -m prints it.
set(ROVNICE_DEB_ARCH mips64el)
set(ROVNICE_MACHINE mips64el)
# Debian 12's C library for this target has no start-up for a static PIE
# (rcrt1.o), and its linker packs no relative relocations: the program is
# a plain static one.
set(ROVNICE_STATIC_PIE OFF)
# Its linker places the GOT beside the small data that the global pointer
# reaches, after the data: it lies outside GNU_RELRO and stays writable.
set(ROVNICE_WRITABLE_GOT ON)
