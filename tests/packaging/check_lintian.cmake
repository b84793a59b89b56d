# lintian, Debian's checker, finds no error and no warning in the package CPack builds.
cmake_minimum_required(VERSION 3.25)
find_program(lintian lintian)
get_filename_component(cmake_bin "${CMAKE_COMMAND}" DIRECTORY)
find_program(cpack cpack HINTS "${cmake_bin}")
if(NOT lintian OR NOT cpack)
    message("SKIPPED: lintian or cpack is not installed")
    return()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/scratch.cmake)

run_checked("${cpack}" --config "${BUILD_DIR}/CPackConfig.cmake" -B "${SCRATCH}/out")
file(GLOB deb "${SCRATCH}/out/*.deb")
list(LENGTH deb count)
if(NOT count EQUAL 1)
    fail("expected one package, found: ${deb}")
endif()

# Informational and pedantic remarks are shown but pass.
execute_process(COMMAND "${lintian}" --fail-on error,warning --display-info --tag-display-limit 0
                        "${deb}"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT result EQUAL 0 OR out MATCHES "(^|\n)[EW]: ")
    fail("lintian reported errors or warnings (${result})")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
