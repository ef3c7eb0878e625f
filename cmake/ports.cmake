# The Linux targets of a release, one toolchain file each:
# cmake/linux-<arch>.cmake, named by Debian's architecture, with a preset
# of the same name. A toolchain file also gives the target's names in a
# release, and whether its C library can start a static PIE.
file(GLOB ROVNICE_PORT_TOOLCHAINS ${CMAKE_CURRENT_LIST_DIR}/linux-*.cmake)

# rovnice_read_port(TOOLCHAIN PREFIX) sets PREFIX_DEB_ARCH, PREFIX_MACHINE
# and PREFIX_COMPILER from TOOLCHAIN. The file is read in the function's
# own scope, so that it changes nothing of the build that reads it.
function(rovnice_read_port toolchain prefix)
  include(${toolchain})
  set(${prefix}_DEB_ARCH ${ROVNICE_DEB_ARCH} PARENT_SCOPE)
  set(${prefix}_MACHINE ${ROVNICE_MACHINE} PARENT_SCOPE)
  set(${prefix}_COMPILER ${CMAKE_CXX_COMPILER} PARENT_SCOPE)
endfunction()

# This build's names: a cross build's come from its toolchain file; a
# native build's from the toolchain file of the machine's own
# architecture, or else from dpkg and uname.
if(NOT ROVNICE_DEB_ARCH)
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE ROVNICE_DEB_ARCH
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND uname -m OUTPUT_VARIABLE ROVNICE_MACHINE OUTPUT_STRIP_TRAILING_WHITESPACE)
  foreach(toolchain ${ROVNICE_PORT_TOOLCHAINS})
    rovnice_read_port(${toolchain} port)
    if(port_DEB_ARCH STREQUAL ROVNICE_DEB_ARCH)
      set(ROVNICE_MACHINE ${port_MACHINE})
    endif()
  endforeach()
endif()
