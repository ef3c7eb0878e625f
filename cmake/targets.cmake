# Every program the project builds, a row each, and the one reader of
# the rows. Everything that needs a fact of a target takes it from here:
# the toolchain of its build (cmake/toolchain.cmake), its build tree
# (cmake/build_target.cmake), the release, the end-to-end suites and
# their settings files, make check-ports, make lint and the check of the
# guides' tables. Adding a target is adding its row.
#
# A row's words:
#   name       the target's name, and its build tree's: build/<name>
#   system     the system as CMake names it: Linux, Windows, WASI
#   processor  the processor as CMake names it
#   compiler   the cross compilers' prefix (<compiler>-gcc, -g++), or
#              for WASI clang's target
#   packages   the Debian packages of that compiler, joined by commas
#   runner     what runs the program on this machine for its tests:
#              qemu-<machine> (qemu-<machine>-static), wine64, wine32
#              (wine's 32-bit loader), node (the tests' WASI runner)
#   floor      the oldest processor the program must run on, as qemu
#              names it, which make check-ports runs it at; - for none
#   names      its names in a release: Debian's architecture and the
#              machine as uname -m prints it (arch:machine) for Linux,
#              the zip's name for Windows, the module's for WASI
#   facts      what the toolchain cannot give, if anything:
#     static        Debian 12's C library has no start-up for a static
#                   PIE (rcrt1.o) here: the program is a plain static one
#     no-relr       the linker cannot pack relative relocations (DT_RELR)
#     writable-got  the linker places the GOT beside the small data that
#                   the global pointer reaches, after the data: it lies
#                   outside GNU_RELRO and stays writable
#     flags=F,...   compile flags of the target's own, joined by commas
#
# The floors, each Debian's baseline for its architecture: amd64, x86-64
# with no extension beyond the first; arm64, ARMv8.0-A, the Cortex-A53 of
# the Raspberry Pi 3; armel, ARMv5TE, the ARM926EJ-S of old boards and
# NAS boxes; armhf, the ARM1176JZF-S of the Raspberry Pi 1 and Zero;
# i386, i686, the Pentium II, its oldest model with MMX; mips64el, MIPS64
# release 2, the 5KEf; mipsel, MIPS32 release 2, the 24Kf; ppc64el,
# POWER8; riscv64, RV64GC, qemu's generic rv64; s390x, qemu's one model
# in user mode, which emulates no older machine.
#
# armhf: Raspberry Pi OS is armhf on every board, the ARMv6 Pi 1 and Zero
# included, while Debian's own armhf C library is built for ARMv7 with
# Thumb-2, which stops there with "Illegal instruction". The program is
# static, so it shares no floating-point calling convention with the
# system: it is built with the armel cross compiler, whose C library is
# ARMv5TE, its own code ARMv6 with VFPv2, which every armhf system has,
# passing floating-point values in integer registers (softfp) as that
# library does.
#
# The browser page is no row: it is no program of a toolchain, but the
# native build's wrapping of the WASI module (web/).
set(ROVNICE_TARGET_ROWS
  # name        system  processor compiler                packages                runner         floor      names              facts
  "linux-amd64    Linux   x86_64    x86_64-linux-gnu        g++-x86-64-linux-gnu    qemu-x86_64    qemu64     amd64:x86_64"
  "linux-arm64    Linux   aarch64   aarch64-linux-gnu       g++-aarch64-linux-gnu   qemu-aarch64   cortex-a53 arm64:aarch64      no-relr"
  "linux-armel    Linux   arm       arm-linux-gnueabi       g++-arm-linux-gnueabi   qemu-arm       arm926     armel:armv5tel     static"
  "linux-armhf    Linux   arm       arm-linux-gnueabi       g++-arm-linux-gnueabi   qemu-arm       arm1176    armhf:armv7l       static flags=-march=armv6+fp,-mfloat-abi=softfp,-marm"
  "linux-i386     Linux   i686      i686-linux-gnu          g++-i686-linux-gnu      qemu-i386      pentium2   i386:i686"
  "linux-mips64el Linux   mips64    mips64el-linux-gnuabi64 g++-mips64el-linux-gnuabi64 qemu-mips64el 5KEf   mips64el:mips64el  static writable-got"
  "linux-mipsel   Linux   mips      mipsel-linux-gnu        g++-mipsel-linux-gnu    qemu-mipsel    24Kf       mipsel:mipsel      static writable-got"
  "linux-ppc64el  Linux   ppc64le   powerpc64le-linux-gnu   g++-powerpc64le-linux-gnu qemu-ppc64le power8     ppc64el:ppc64le    static"
  "linux-riscv64  Linux   riscv64   riscv64-linux-gnu       g++-riscv64-linux-gnu   qemu-riscv64   rv64       riscv64:riscv64    static writable-got"
  "linux-s390x    Linux   s390x     s390x-linux-gnu         g++-s390x-linux-gnu     qemu-s390x     qemu       s390x:s390x        static"
  "windows        Windows x86_64    x86_64-w64-mingw32      g++-mingw-w64-x86-64    wine64         -          win64"
  "windows-i686   Windows i686      i686-w64-mingw32        g++-mingw-w64-i686      wine32         -          win32"
  "wasm32-wasi    WASI    wasm32    wasm32-wasi             clang,lld-14,wasi-libc,libc++-14-dev-wasm32,libc++abi-14-dev-wasm32,libclang-rt-14-dev-wasm32 node - wasm32-wasi"
)

# rovnice_fact_options(FACTS): the options that the row's FACTS decide,
# before the options take their defaults; the one place that turns a
# fact into a setting.
macro(rovnice_fact_options facts)
  if("static" IN_LIST ${facts})
    set(ROVNICE_STATIC_PIE OFF)
  endif()
  if("no-relr" IN_LIST ${facts})
    set(ROVNICE_PACKED_RELOCATIONS OFF)
  endif()
  if("writable-got" IN_LIST ${facts})
    set(ROVNICE_WRITABLE_GOT ON)
  endif()
endmacro()

# The names of every row, in the table's order.
set(ROVNICE_TARGETS "")
foreach(row ${ROVNICE_TARGET_ROWS})
  string(REGEX MATCH "^[^ ]+" name "${row}")
  list(APPEND ROVNICE_TARGETS ${name})
endforeach()

# rovnice_target(NAME PREFIX) sets, from NAME's row, PREFIX_SYSTEM,
# PREFIX_PROCESSOR, PREFIX_COMPILER, PREFIX_PACKAGES (a list),
# PREFIX_RUNNER, PREFIX_FLOOR (empty for -), PREFIX_FACTS (a list),
# PREFIX_FLAGS, and the names: PREFIX_DEB_ARCH and PREFIX_MACHINE for
# Linux, PREFIX_RELEASE_NAME for every system; and the files the target's
# build makes in a tree: PREFIX_PROGRAM_NAME, and for Linux
# PREFIX_LIBRARY_NAMES, the program's own libraries, which the hardening
# check reads. PREFIX_SYSTEM is empty for a name of no row.
function(rovnice_target name prefix)
  set(fields SYSTEM PROCESSOR COMPILER PACKAGES RUNNER FLOOR FACTS FLAGS DEB_ARCH MACHINE RELEASE_NAME
      PROGRAM_NAME LIBRARY_NAMES)
  foreach(field ${fields})
    set(${field} "")
  endforeach()
  foreach(row ${ROVNICE_TARGET_ROWS})
    string(REGEX MATCHALL "[^ ]+" words "${row}")
    list(GET words 0 row_name)
    if(NOT row_name STREQUAL name)
      continue()
    endif()
    list(POP_FRONT words row_name SYSTEM PROCESSOR COMPILER PACKAGES RUNNER FLOOR names)
    string(REPLACE "," ";" PACKAGES "${PACKAGES}")
    if(FLOOR STREQUAL "-")
      set(FLOOR "")
    endif()
    foreach(word ${words})
      if(word MATCHES "^flags=(.*)$")
        string(REPLACE "," " " FLAGS "${CMAKE_MATCH_1}")
      else()
        list(APPEND FACTS ${word})
      endif()
    endforeach()
    set(RELEASE_NAME ${names})
    set(PROGRAM_NAME rovnice)
    if(SYSTEM STREQUAL "Linux")
      string(REPLACE ":" ";" names "${names}")
      list(GET names 0 DEB_ARCH)
      list(GET names 1 MACHINE)
      set(RELEASE_NAME linux-${MACHINE})
      set(LIBRARY_NAMES lib/librovnice_dialogue.a lib/librovnice_console.a lib/librovnice_os_posix.a)
    elseif(SYSTEM STREQUAL "Windows")
      set(PROGRAM_NAME rovnice.exe)
    elseif(SYSTEM STREQUAL "WASI")
      set(PROGRAM_NAME rovnice.wasm)
    endif()
  endforeach()
  foreach(field ${fields})
    set(${prefix}_${field} "${${field}}" PARENT_SCOPE)
  endforeach()
endfunction()

# rovnice_native_target(VARIABLE): the row of the machine that builds,
# by Debian's name of its architecture; empty where no row fits.
function(rovnice_native_target variable)
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET)
  set(native "")
  foreach(name ${ROVNICE_TARGETS})
    rovnice_target(${name} row)
    if(row_SYSTEM STREQUAL "Linux" AND row_DEB_ARCH STREQUAL arch AND NOT arch STREQUAL "")
      set(native ${name})
    endif()
  endforeach()
  set(${variable} "${native}" PARENT_SCOPE)
endfunction()

# rovnice_elf_kind(VARIABLE STATIC_PIE PACKED WRITABLE_GOT): the kind of
# ELF file a Linux build makes, as the hardening check reads it: pie or
# static, then ,relr where its relocations are packed and ,writable-got.
function(rovnice_elf_kind variable static_pie packed writable_got)
  if(static_pie AND packed)
    set(kind pie,relr)
  elseif(static_pie)
    set(kind pie)
  else()
    set(kind static)
  endif()
  if(writable_got)
    string(APPEND kind ",writable-got")
  endif()
  set(${variable} ${kind} PARENT_SCOPE)
endfunction()

# rovnice_row_elf_kind(NAME VARIABLE): the same, from a Linux row's facts.
function(rovnice_row_elf_kind name variable)
  rovnice_target(${name} row)
  set(static_pie ON)
  set(packed ON)
  set(writable_got OFF)
  if("static" IN_LIST row_FACTS)
    set(static_pie OFF)
  endif()
  if("no-relr" IN_LIST row_FACTS)
    set(packed OFF)
  endif()
  if("writable-got" IN_LIST row_FACTS)
    set(writable_got ON)
  endif()
  rovnice_elf_kind(kind ${static_pie} ${packed} ${writable_got})
  set(${variable} ${kind} PARENT_SCOPE)
endfunction()

# rovnice_add_target_builds(): in the native build, a target
# target-<name> for every other target whose compiler is here, which
# builds it in its tree through cmake/build_target.cmake. Sets, for every
# row, ROVNICE_TREE_<name> (its build tree; this build's own for the
# native row) and ROVNICE_PROGRAM_<name> (its program there), and
# ROVNICE_MISSING_PACKAGES, the packages of the compilers not here.
macro(rovnice_add_target_builds)
  set(ROVNICE_MISSING_PACKAGES "")
  foreach(name ${ROVNICE_TARGETS})
    rovnice_target(${name} row)
    if(name STREQUAL ROVNICE_THIS_TARGET)
      set(ROVNICE_TREE_${name} ${CMAKE_BINARY_DIR})
    else()
      set(ROVNICE_TREE_${name} ${ROVNICE_TARGETS_DIR}/${name})
      if(ROVNICE_BUILDS_${name})
        add_custom_target(target-${name}
          COMMAND ${CMAKE_COMMAND} -DROVNICE_TARGET=${name} -DROVNICE_TARGETS_DIR=${ROVNICE_TARGETS_DIR}
                  -P ${PROJECT_SOURCE_DIR}/cmake/build_target.cmake
          COMMENT "Building ${name} in ${ROVNICE_TREE_${name}}"
          VERBATIM)
      else()
        list(APPEND ROVNICE_MISSING_PACKAGES ${row_PACKAGES})
      endif()
    endif()
    set(ROVNICE_PROGRAM_${name} ${ROVNICE_TREE_${name}}/${row_PROGRAM_NAME})
  endforeach()
  list(REMOVE_DUPLICATES ROVNICE_MISSING_PACKAGES)
endmacro()
