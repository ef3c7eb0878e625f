# The Linux targets of a release, one row each, and the one reader of the
# rows. Each target also has a toolchain file, cmake/linux-<arch>.cmake,
# and a preset of the same name; the toolchain file takes its facts from
# here (rovnice_port_toolchain), and so do the release, the native build
# and make check-ports (through `cmake -P cmake/ports.cmake`, which
# prints the rows for scripts). A table rather than ten toolchain files
# read three ways: a fact stands once, and a script asks CMake for it
# instead of parsing CMake's files.
#
# A row: Debian's architecture (the package's, and the preset's name);
# the tarball's machine, as uname -m prints it there; the processor as
# CMake names it; the cross compiler's triple (Debian's package
# g++-<triple>); qemu's name of the machine (qemu-<name>-static); the
# oldest processor the program must run on, as qemu names it, which
# make check-ports runs it at; and what the toolchain cannot give:
#   static        Debian 12's C library has no start-up for a static PIE
#                 (rcrt1.o) here: the program is a plain static one
#   no-relr       the linker cannot pack relative relocations (DT_RELR)
#   writable-got  the linker places the GOT beside the small data that
#                 the global pointer reaches, after the data: it lies
#                 outside GNU_RELRO and stays writable
#
# The floors: amd64, x86-64 with no extension beyond the first; arm64,
# ARMv8.0-A, the Cortex-A53 of the Raspberry Pi 3; armel, ARMv5TE,
# Debian's baseline, the ARM926EJ-S of old boards and NAS boxes; armhf,
# the ARM1176JZF-S of the Raspberry Pi 1 and Zero (linux-armhf.cmake
# says why); i386, i686, Debian's baseline, the Pentium II, its oldest
# model with MMX; mips64el, MIPS64 release 2, the 5KEf; mipsel, MIPS32
# release 2, the 24Kf; ppc64el, POWER8; riscv64, RV64GC, qemu's generic
# rv64; s390x, qemu's one model in user mode, which emulates no older
# machine. Each is Debian's baseline for its architecture.
set(ROVNICE_PORT_ROWS
  # arch   machine   processor triple                  qemu     floor       facts
  "amd64    x86_64    x86_64    x86_64-linux-gnu        x86_64   qemu64"
  "arm64    aarch64   aarch64   aarch64-linux-gnu       aarch64  cortex-a53  no-relr"
  "armel    armv5tel  arm       arm-linux-gnueabi       arm      arm926      static"
  "armhf    armv7l    arm       arm-linux-gnueabi       arm      arm1176     static"
  "i386     i686      i686      i686-linux-gnu          i386     pentium2"
  "mips64el mips64el  mips64    mips64el-linux-gnuabi64 mips64el 5KEf        static writable-got"
  "mipsel   mipsel    mips      mipsel-linux-gnu        mipsel   24Kf        static writable-got"
  "ppc64el  ppc64le   ppc64le   powerpc64le-linux-gnu   ppc64le  power8      static"
  "riscv64  riscv64   riscv64   riscv64-linux-gnu       riscv64  rv64        static writable-got"
  "s390x    s390x     s390x     s390x-linux-gnu         s390x    qemu        static"
)

set(ROVNICE_PORT_ARCHS "")
foreach(row ${ROVNICE_PORT_ROWS})
  string(REGEX MATCH "^[^ ]+" arch "${row}")
  list(APPEND ROVNICE_PORT_ARCHS ${arch})
endforeach()

# rovnice_port(ARCH PREFIX) sets PREFIX_MACHINE, PREFIX_PROCESSOR,
# PREFIX_TRIPLE, PREFIX_QEMU, PREFIX_FLOOR and PREFIX_FACTS (a list) from
# ARCH's row; PREFIX_MACHINE is empty for an architecture of no row.
function(rovnice_port arch prefix)
  foreach(name MACHINE PROCESSOR TRIPLE QEMU FLOOR FACTS)
    set(${prefix}_${name} "" PARENT_SCOPE)
  endforeach()
  foreach(row ${ROVNICE_PORT_ROWS})
    string(REGEX MATCHALL "[^ ]+" words "${row}")
    list(POP_FRONT words name machine processor triple qemu floor)
    if(name STREQUAL arch)
      set(${prefix}_MACHINE ${machine} PARENT_SCOPE)
      set(${prefix}_PROCESSOR ${processor} PARENT_SCOPE)
      set(${prefix}_TRIPLE ${triple} PARENT_SCOPE)
      set(${prefix}_QEMU ${qemu} PARENT_SCOPE)
      set(${prefix}_FLOOR ${floor} PARENT_SCOPE)
      set(${prefix}_FACTS "${words}" PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

# rovnice_port_toolchain(ARCH): what a toolchain file sets for ARCH: the
# system, the cross compiler and its root, qemu to run the program, the
# release's names, the floor, and the build's options the toolchain
# cannot serve.
macro(rovnice_port_toolchain arch)
  rovnice_port(${arch} rovnice_this_port)
  if(NOT rovnice_this_port_MACHINE)
    message(FATAL_ERROR "no Linux target ${arch} in cmake/ports.cmake")
  endif()
  set(CMAKE_SYSTEM_NAME Linux)
  set(CMAKE_SYSTEM_PROCESSOR ${rovnice_this_port_PROCESSOR})
  set(CMAKE_C_COMPILER ${rovnice_this_port_TRIPLE}-gcc)
  set(CMAKE_CXX_COMPILER ${rovnice_this_port_TRIPLE}-g++)
  set(CMAKE_FIND_ROOT_PATH /usr/${rovnice_this_port_TRIPLE})
  set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${rovnice_this_port_QEMU}-static)
  set(ROVNICE_DEB_ARCH ${arch})
  set(ROVNICE_MACHINE ${rovnice_this_port_MACHINE})
  set(ROVNICE_CPU_FLOOR ${rovnice_this_port_FLOOR})
  if("static" IN_LIST rovnice_this_port_FACTS)
    set(ROVNICE_STATIC_PIE OFF)
  endif()
  if("no-relr" IN_LIST rovnice_this_port_FACTS)
    set(ROVNICE_PACKED_RELOCATIONS OFF)
  endif()
  if("writable-got" IN_LIST rovnice_this_port_FACTS)
    set(ROVNICE_WRITABLE_GOT ON)
  endif()
endmacro()

# rovnice_build_names(): this build's names in a release, ROVNICE_DEB_ARCH
# and ROVNICE_MACHINE: a cross build's come from its toolchain file; a
# native build's from the row of the machine's own architecture, as dpkg
# names it, or else from dpkg and uname.
macro(rovnice_build_names)
  if(NOT ROVNICE_DEB_ARCH)
    execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE ROVNICE_DEB_ARCH
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    rovnice_port("${ROVNICE_DEB_ARCH}" rovnice_this_port)
    set(ROVNICE_MACHINE ${rovnice_this_port_MACHINE})
    if(NOT ROVNICE_MACHINE)
      execute_process(COMMAND uname -m OUTPUT_VARIABLE ROVNICE_MACHINE OUTPUT_STRIP_TRAILING_WHITESPACE)
    endif()
  endif()
endmacro()

# `cmake -P cmake/ports.cmake`: a line a target for scripts: its
# architecture, its cross compiler, the qemu that runs it, its floor.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  foreach(arch ${ROVNICE_PORT_ARCHS})
    rovnice_port(${arch} port)
    message(NOTICE "${arch} ${port_TRIPLE}-g++ qemu-${port_QEMU}-static ${port_FLOOR}")
  endforeach()
endif()
