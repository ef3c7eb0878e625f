# Debian's arm64, built with Debian's cross compiler and run under qemu.
# Its facts stand in the table of cmake/ports.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/ports.cmake)
rovnice_port_toolchain(arm64)
