# `cmake --install` into a scratch prefix gives the installed layout, and a program in that
# prefix's bin/ reads the help from share/smetka and keeps the archive in the user's data folder.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/scratch.cmake)
include(${LAYOUT_SCRIPT})

set(prefix "${SCRATCH}/prefix")
run_checked(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}" --component smetka)
check_layout("${prefix}")

# The probe answers with AppFolder's own rule for the folder it runs from.
file(COPY "${PROBE}" DESTINATION "${prefix}/bin")
get_filename_component(probe_name "${PROBE}" NAME)
set(home "${SCRATCH}/home")
file(MAKE_DIRECTORY "${home}")
run_checked(${CMAKE_COMMAND} -E env "HOME=${home}" --unset=XDG_DATA_HOME --unset=XDG_DATA_DIRS
            "${prefix}/bin/${probe_name}")
set(expected "installed=1\narchive=${home}/.local/share/Smetka/Archiv.txt\nhelp=${prefix}/share/smetka/Ruvek.RTF\n")
if(NOT RUN_OUTPUT STREQUAL expected)
    fail("the installed copy looks in the wrong places:\n${RUN_OUTPUT}expected:\n${expected}")
endif()
# Asking where the archive lives creates nothing: the first store makes the data folder.
if(EXISTS "${home}/.local/share/Smetka")
    fail("asking where the archive lives created the data folder")
endif()

# The same program beside a help document is a portable copy again.
file(COPY "${prefix}/share/smetka/Ruvek.RTF" DESTINATION "${prefix}/bin")
run_checked(${CMAKE_COMMAND} -E env "HOME=${home}" "${prefix}/bin/${probe_name}")
set(expected "installed=0\narchive=${prefix}/bin/Archiv.txt\nhelp=${prefix}/bin/Ruvek.RTF\n")
if(NOT RUN_OUTPUT STREQUAL expected)
    fail("a copy with its help beside it is not portable:\n${RUN_OUTPUT}")
endif()

file(REMOVE_RECURSE "${SCRATCH}")
