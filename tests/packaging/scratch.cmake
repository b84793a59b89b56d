# A scratch folder per run, removed again whether the checks pass or fail.
execute_process(COMMAND mktemp -d OUTPUT_VARIABLE SCRATCH OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE mktemp_result)
if(NOT mktemp_result EQUAL 0 OR NOT IS_DIRECTORY "${SCRATCH}")
    message(FATAL_ERROR "cannot create a scratch folder")
endif()

macro(fail)
    file(REMOVE_RECURSE "${SCRATCH}")
    message(FATAL_ERROR ${ARGN})
endmacro()

# Runs a command; fails the test with its output unless it succeeds.
function(run_checked)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT result EQUAL 0)
        fail("`${ARGN}` failed (${result}):\n${out}${err}")
    endif()
    set(RUN_OUTPUT "${out}" PARENT_SCOPE)
endfunction()
