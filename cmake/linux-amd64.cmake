# Debian's amd64: Linux on x86_64, built with Debian's compiler for it
# (package g++ on amd64 itself, g++-x86-64-linux-gnu elsewhere), run under
# qemu-x86_64-static on other machines.
# Its facts stand in the table of cmake/ports.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/ports.cmake)
rovnice_port_toolchain(amd64)
