# The one way a target of cmake/targets.cmake is built: in its own tree,
# <targets dir>/<name>, configured once with the one toolchain file and
# built from then on. make, make test, make release, make check-ports and
# make lint (which only configures) all come here, through the native
# build's target-<name> targets or directly:
#   cmake -D ROVNICE_TARGET=NAME -D ROVNICE_TARGETS_DIR=DIR [-D ROVNICE_JOBS=N]
#         [-D ROVNICE_CONFIGURE_ONLY=ON] -P cmake/build_target.cmake
# A cross build builds its program and every program of its own tests.
cmake_minimum_required(VERSION 3.25)
get_filename_component(source ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)
rovnice_target("${ROVNICE_TARGET}" row)
if(NOT row_SYSTEM)
  message(FATAL_ERROR "no target '${ROVNICE_TARGET}' in cmake/targets.cmake")
endif()
if(NOT ROVNICE_TARGETS_DIR)
  message(FATAL_ERROR "ROVNICE_TARGETS_DIR names no folder")
endif()
set(tree ${ROVNICE_TARGETS_DIR}/${ROVNICE_TARGET})

# An outer make's jobs are its own: the inner build takes no share of them.
set(ENV{MAKEFLAGS} "")
if(NOT EXISTS ${tree}/CMakeCache.txt)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${source} -B ${tree} -DCMAKE_TOOLCHAIN_FILE=${source}/cmake/toolchain.cmake
            -DROVNICE_TARGET=${ROVNICE_TARGET} -DCMAKE_BUILD_TYPE=Release -DROVNICE_TESTS=OFF
            -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
    OUTPUT_FILE ${tree}-configure.log ERROR_FILE ${tree}-configure.log
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    file(READ ${tree}-configure.log log)
    file(REMOVE ${tree}/CMakeCache.txt)  # configured afresh next time
    message(FATAL_ERROR "${ROVNICE_TARGET} does not configure:\n${log}")
  endif()
endif()
if(ROVNICE_CONFIGURE_ONLY)
  return()
endif()
set(jobs "")
if(ROVNICE_JOBS)
  set(jobs -j ${ROVNICE_JOBS})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${tree} ${jobs} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${ROVNICE_TARGET} does not build (in ${tree})")
endif()
