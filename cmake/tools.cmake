# Every program from outside that the build and its tests run, found in
# this one place. Each is optional: what needs a missing one is left out
# and names the Debian package that would bring it (the release instead
# stops and names them all).

# The browser page's module: binaryen's wasm-opt runs Asyncify over the
# WebAssembly program.
find_program(ROVNICE_WASM_OPT wasm-opt)
if(CMAKE_CROSSCOMPILING)
  return()  # a cross build makes its program, and the module its page needs
endif()

# esbuild: the page's bundler and minifier, Debian's package (its version
# is the release's, so that two builds of a release give the same page).
find_program(ROVNICE_ESBUILD esbuild)

# node 20 or later: the page's build, the WASI runner of the tests, and
# the browser tests' driver.
find_program(ROVNICE_NODE node)
if(ROVNICE_NODE)
  execute_process(COMMAND ${ROVNICE_NODE} -p "process.versions.node.split('.')[0]"
                  OUTPUT_VARIABLE ROVNICE_NODE_MAJOR OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(ROVNICE_NODE_MAJOR LESS 20)
    set(ROVNICE_NODE_MISSING "node 20 or later (this one is ${ROVNICE_NODE_MAJOR})")
  endif()
else()
  set(ROVNICE_NODE_MISSING "node 20 or later (nodejs)")
endif()

# wine: the 64-bit loader and server, and the 32-bit loader (wine32:i386),
# which a kernel without 32-bit x86 support cannot start. That is asked
# once, here, by starting it.
find_program(ROVNICE_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(ROVNICE_WINE NAMES wine64 wine)
find_program(ROVNICE_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(ROVNICE_WINESERVER NAMES wineserver)
find_program(ROVNICE_WINE32 NAMES wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(ROVNICE_WINE32 AND NOT DEFINED CACHE{ROVNICE_WINE32_STARTS})
  execute_process(COMMAND ${ROVNICE_WINE32} --version RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(status EQUAL 0)
    set(ROVNICE_WINE32_STARTS ON CACHE INTERNAL "")
  else()
    set(ROVNICE_WINE32_STARTS OFF CACHE INTERNAL "")
    message(STATUS "wine's 32-bit loader does not start here (${status})")
  endif()
endif()
find_program(ROVNICE_MINGW_GCOV x86_64-w64-mingw32-gcov)  # make coverage reads the Win32 side's counters

# Debian's clang for wasm32-wasi: a small program with the headers and
# libraries the module needs must compile and link.
find_program(ROVNICE_CLANGXX clang++)
if(ROVNICE_CLANGXX AND NOT DEFINED CACHE{ROVNICE_WASI_TOOLCHAIN_WORKS})
  file(WRITE ${CMAKE_BINARY_DIR}/wasi-probe.cpp
       "#include <wasi/api.h>\n#include <algorithm>\nint main(int n, char**) { __wasi_proc_exit(std::min(n, 1)); }\n")
  execute_process(COMMAND ${ROVNICE_CLANGXX} --target=wasm32-wasi -fno-exceptions -fno-rtti -std=c++20
                          ${CMAKE_BINARY_DIR}/wasi-probe.cpp -o ${CMAKE_BINARY_DIR}/wasi-probe.wasm
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(status EQUAL 0)
    set(ROVNICE_WASI_TOOLCHAIN_WORKS ON CACHE INTERNAL "")
  else()
    set(ROVNICE_WASI_TOOLCHAIN_WORKS OFF CACHE INTERNAL "")
  endif()
endif()

# Each target of cmake/targets.cmake: whether its compiler is here
# (ROVNICE_BUILDS_<name>), and the program that runs it for its tests
# (ROVNICE_RUNS_<name>, empty where none can); and the program as a
# command (qemu, wine), or else what is missing (ROVNICE_RUNNER_MISSING_<name>).
foreach(name ${ROVNICE_TARGETS})
  rovnice_target(${name} row)
  if(row_SYSTEM STREQUAL "WASI")
    set(ROVNICE_BUILDS_${name} ${ROVNICE_WASI_TOOLCHAIN_WORKS})
  else()
    find_program(ROVNICE_CXX_${name} ${row_COMPILER}-g++)
    if(ROVNICE_CXX_${name})
      set(ROVNICE_BUILDS_${name} ON)
    else()
      set(ROVNICE_BUILDS_${name} OFF)
    endif()
  endif()
  set(ROVNICE_RUNS_${name} "")
  if(row_RUNNER MATCHES "^qemu-")
    find_program(ROVNICE_QEMU_${name} ${row_RUNNER}-static)
    set(ROVNICE_RUNS_${name} ${ROVNICE_QEMU_${name}})
    set(ROVNICE_RUNNER_MISSING_${name} qemu-user-static)
  elseif(row_RUNNER STREQUAL "wine64" AND ROVNICE_WINE AND ROVNICE_WINESERVER)
    set(ROVNICE_RUNS_${name} ${ROVNICE_WINE})
  elseif(row_RUNNER STREQUAL "wine64")
    set(ROVNICE_RUNNER_MISSING_${name} "wine64")
  elseif(row_RUNNER STREQUAL "wine32" AND ROVNICE_WINE32_STARTS AND ROVNICE_WINESERVER)
    set(ROVNICE_RUNS_${name} ${ROVNICE_WINE32})
  elseif(row_RUNNER STREQUAL "wine32" AND ROVNICE_WINE32)
    set(ROVNICE_RUNNER_MISSING_${name} "a kernel that can run wine's 32-bit loader: it needs IA32 emulation")
  elseif(row_RUNNER STREQUAL "wine32")
    set(ROVNICE_RUNNER_MISSING_${name} "wine32:i386 (dpkg --add-architecture i386; apt install wine32:i386)")
  elseif(row_RUNNER STREQUAL "node" AND NOT ROVNICE_NODE_MISSING)
    set(ROVNICE_RUNS_${name} ${PROJECT_SOURCE_DIR}/tests/wasi/run.mjs)
  elseif(row_RUNNER STREQUAL "node")
    set(ROVNICE_RUNNER_MISSING_${name} ${ROVNICE_NODE_MISSING})
  endif()
endforeach()

# The browsers of the page's tests, and what runs WebKit's without a
# screen. WebKitGTK's MiniBrowser lies in the library's own folder.
find_program(ROVNICE_CHROMIUM chromium)
find_program(ROVNICE_FIREFOX NAMES firefox-esr firefox)
find_program(ROVNICE_WEBKIT_DRIVER WebKitWebDriver)
file(GLOB ROVNICE_MINIBROWSER_DIRS /usr/lib/*/webkit2gtk-4.1 /usr/libexec/webkit2gtk-4.1)
find_program(ROVNICE_MINIBROWSER MiniBrowser PATHS ${ROVNICE_MINIBROWSER_DIRS} NO_DEFAULT_PATH)
find_program(ROVNICE_XVFB_RUN xvfb-run)
find_program(ROVNICE_VALGRIND valgrind)
# The system's own Python, whose python3-gi reads the accessibility tree
# for the screen reader's test.
find_program(ROVNICE_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
