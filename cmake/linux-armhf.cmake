# Debian's armhf: Linux on arm with a floating-point unit, run under
# qemu-arm-static. Raspberry Pi OS is armhf on every board, the ARMv6
# Pi 1 and Zero included, while Debian's own armhf C library is built for
# ARMv7 with Thumb-2: a program linked with it stops with "Illegal
# instruction" on those boards. The program is static, so it shares no
# floating-point calling convention with the system, and is built with
# Debian's armel cross compiler (package g++-arm-linux-gnueabi): its C
# library is ARMv5TE, and its own code ARMv6 with VFPv2, which every armhf
# system has, passing floating-point values in integer registers (softfp)
# as that library does. Its other facts stand in the table of
# cmake/ports.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/ports.cmake)
rovnice_port_toolchain(armhf)
set(CMAKE_C_FLAGS_INIT "-march=armv6+fp -mfloat-abi=softfp -marm")
set(CMAKE_CXX_FLAGS_INIT "-march=armv6+fp -mfloat-abi=softfp -marm")
