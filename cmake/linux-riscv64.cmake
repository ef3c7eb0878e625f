# Debian's riscv64: Linux on riscv64, built with Debian's cross compiler
# (package g++-riscv64-linux-gnu) and run under qemu-riscv64-static.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(CMAKE_C_COMPILER riscv64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER riscv64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/riscv64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-riscv64-static)
# The oldest processor the program must run on, as qemu names it, where
# make check-ports runs it: RV64GC, Debian's riscv64 baseline: qemu's
# generic rv64.
set(ROVNICE_CPU_FLOOR rv64)
# The release's names: the package's Architecture, and the tarball's
# machine, as uname -m prints it.
set(ROVNICE_DEB_ARCH riscv64)
set(ROVNICE_MACHINE riscv64)
# Debian 12's C library for this target has no start-up for a static PIE
# (rcrt1.o), and its linker packs no relative relocations: the program is
# a plain static one.
set(ROVNICE_STATIC_PIE OFF)
# Its linker places the GOT beside the small data that the global pointer
# reaches, after the data: it lies outside GNU_RELRO and stays writable.
set(ROVNICE_WRITABLE_GOT ON)
