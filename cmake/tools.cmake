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

# ---- Cross compilers ----------------------------------------------------

# mingw-w64, for the Windows programs.
find_program(ROVNICE_MINGW_CXX x86_64-w64-mingw32-g++)
find_program(ROVNICE_MINGW32_CXX i686-w64-mingw32-g++)
find_program(ROVNICE_MINGW_GCOV x86_64-w64-mingw32-gcov)  # make coverage reads the Win32 side's counters

# Debian's cross compiler of each other Linux target (ports.cmake).
foreach(arch ${ROVNICE_PORT_ARCHS})
  rovnice_port(${arch} port)
  find_program(ROVNICE_CXX_${arch} ${port_TRIPLE}-g++)
endforeach()

# Debian's clang for wasm32-wasi: a small program with the headers and
# libraries the module needs must compile and link.
set(ROVNICE_WASI_PACKAGES clang lld-14 wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32
    libclang-rt-14-dev-wasm32)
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

# node 20 or later: the page's bundler, the WASI runner of the tests, and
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

# ---- What the tests run -------------------------------------------------

find_program(ROVNICE_VALGRIND valgrind)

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

# The browsers of the page's tests, and what runs WebKit's without a
# screen. WebKitGTK's MiniBrowser lies in the library's own folder.
find_program(ROVNICE_CHROMIUM chromium)
find_program(ROVNICE_FIREFOX NAMES firefox-esr firefox)
find_program(ROVNICE_WEBKIT_DRIVER WebKitWebDriver)
file(GLOB ROVNICE_MINIBROWSER_DIRS /usr/lib/*/webkit2gtk-4.1 /usr/libexec/webkit2gtk-4.1)
find_program(ROVNICE_MINIBROWSER MiniBrowser PATHS ${ROVNICE_MINIBROWSER_DIRS} NO_DEFAULT_PATH)
find_program(ROVNICE_XVFB_RUN xvfb-run)
