# Debian's i386: Linux on i686, built with Debian's cross compiler
# (package g++-i686-linux-gnu) and run under qemu-i386-static.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/i686-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386-static)
# The oldest processor the program must run on, as qemu names it, where
# make check-ports runs it: Debian's i386 baseline, i686: the Pentium
# II, its oldest model with MMX.
set(ROVNICE_CPU_FLOOR pentium2)
# The release's names: the package's Architecture, and the tarball's
# machine, as uname -m prints it.
set(ROVNICE_DEB_ARCH i386)
set(ROVNICE_MACHINE i686)
