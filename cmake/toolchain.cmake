# The toolchain of every cross build: the row of ROVNICE_TARGET in
# cmake/targets.cmake, with Debian's cross compilers, mingw-w64 or
# Debian's clang for WASI. cmake/build_target.cmake sets ROVNICE_TARGET;
# CMake passes it on to the projects it compiles to try the compiler.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ROVNICE_TARGET)
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)
rovnice_target("${ROVNICE_TARGET}" rovnice_row)
if(NOT rovnice_row_SYSTEM)
  message(FATAL_ERROR "no target '${ROVNICE_TARGET}' in cmake/targets.cmake")
endif()
set(CMAKE_SYSTEM_NAME ${rovnice_row_SYSTEM})
set(CMAKE_SYSTEM_PROCESSOR ${rovnice_row_PROCESSOR})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_C_FLAGS_INIT "${rovnice_row_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${rovnice_row_FLAGS}")

if(rovnice_row_SYSTEM STREQUAL "WASI")
  # WASI (preview 1) with Debian's clang, wasi-libc and libc++; the
  # module runs under any WASI runtime: wasmtime, wasmer, node.
  list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})  # Platform/WASI.cmake
  set(CMAKE_C_COMPILER clang)
  set(CMAKE_CXX_COMPILER clang++)
  set(CMAKE_C_COMPILER_TARGET ${rovnice_row_COMPILER})
  set(CMAKE_CXX_COMPILER_TARGET ${rovnice_row_COMPILER})
  # Small before fast: the module is downloaded, and its work is a few
  # hundred multiplications.
  set(CMAKE_C_FLAGS_RELEASE "-Oz -DNDEBUG" CACHE STRING "")
  set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG" CACHE STRING "")
  # No run-time type information: nothing asks a type its name, and
  # libc++'s would bring in its abort handlers, which report through
  # stdio. The folders of the source tree stay out of the module, which
  # is the same bytes from any clone.
  get_filename_component(rovnice_source_root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
  set(CMAKE_CXX_FLAGS_INIT "-fno-rtti -ffile-prefix-map=${rovnice_source_root}/=")
  # Every program is a module of its own; there is nothing to link against.
  set(ROVNICE_STATIC OFF CACHE BOOL "")
  return()
endif()

set(CMAKE_C_COMPILER ${rovnice_row_COMPILER}-gcc)
set(CMAKE_CXX_COMPILER ${rovnice_row_COMPILER}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${rovnice_row_COMPILER})
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
if(rovnice_row_SYSTEM STREQUAL "Windows")
  set(CMAKE_RC_COMPILER ${rovnice_row_COMPILER}-windres)
endif()
