# Debian's amd64: Linux on x86_64, built with Debian's compiler for it
# (package g++ on amd64 itself, g++-x86-64-linux-gnu elsewhere), run under
# qemu-x86_64-static on other machines.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER x86_64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-x86_64-static)
# The oldest processor the program must run on, as qemu names it, where
# make check-ports runs it: x86-64 with no extension beyond the first:
# qemu's qemu64.
set(ROVNICE_CPU_FLOOR qemu64)
# The release's names: the package's Architecture, and the tarball's
# machine, as uname -m prints it.
set(ROVNICE_DEB_ARCH amd64)
set(ROVNICE_MACHINE x86_64)
