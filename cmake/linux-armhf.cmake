# Debian's armhf: Linux on arm with a floating-point unit, run under
# qemu-arm-static. Raspberry Pi OS is armhf on every board, the ARMv6
# Pi 1 and Zero included, while Debian's own armhf C library is built for
# ARMv7 with Thumb-2: a program linked with it stops with "Illegal
# instruction" on those boards. The program is static, so it shares no
# floating-point calling convention with the system, and is built with
# Debian's armel cross compiler (package g++-arm-linux-gnueabi): its C
# library is ARMv5TE, and its own code ARMv6 with VFPv2, which every armhf
# system has, passing floating-point values in integer registers (softfp)
# as that library does.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)
set(CMAKE_C_FLAGS_INIT "-march=armv6+fp -mfloat-abi=softfp -marm")
set(CMAKE_CXX_FLAGS_INIT "-march=armv6+fp -mfloat-abi=softfp -marm")
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm-static)
# The oldest processor the program must run on, as qemu names it: the
# Raspberry Pi 1 and Zero's ARM1176JZF-S. make check-ports runs it there.
set(ROVNICE_CPU_FLOOR arm1176)
# The release's names: the package's Architecture, and the tarball's
# machine, as uname -m prints it.
set(ROVNICE_DEB_ARCH armhf)
set(ROVNICE_MACHINE armv7l)
# Debian 12's C library for this target has no start-up for a static PIE
# (rcrt1.o), and its linker packs no relative relocations: the program is
# a plain static one.
set(ROVNICE_STATIC_PIE OFF)
