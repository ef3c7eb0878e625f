# Building the WebAssembly module for WASI (preview 1) with Debian's clang,
# wasi-libc and libc++ (packages clang, lld, wasi-libc,
# libc++-14-dev-wasm32, libc++abi-14-dev-wasm32, libclang-rt-14-dev-wasm32).
# It runs under any WASI runtime: wasmtime, wasmer, node.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})  # Platform/WASI.cmake
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# Small before fast: the module is downloaded, and its work is a few
# hundred multiplications.
set(CMAKE_C_FLAGS_RELEASE "-Oz -DNDEBUG" CACHE STRING "")
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG" CACHE STRING "")
# No run-time type information: nothing asks a type its name, and libc++'s
# would bring in its abort handlers, which report through stdio. The
# folders of the source tree stay out of the module, which is the same
# bytes from any clone.
get_filename_component(ROVNICE_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(CMAKE_CXX_FLAGS_INIT "-fno-rtti -ffile-prefix-map=${ROVNICE_SOURCE_ROOT}/=")
# Every program is a module of its own; there is nothing to link against.
set(ROVNICE_STATIC OFF CACHE BOOL "")
