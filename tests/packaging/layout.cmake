# The files an installed Smetka consists of, checked under a prefix (a `cmake --install` target
# or the /usr of an unpacked Debian package). Expects fail() from scratch.cmake.
set(ICON_SIZES 16 32 48 64 128)

function(check_layout prefix)
    set(expected
        bin/smetka
        share/smetka/Ruvek.RTF
        share/applications/${APP_ID}.desktop
        share/metainfo/${APP_ID}.metainfo.xml
        share/icons/hicolor/scalable/apps/${APP_ID}.svg)
    foreach(size IN LISTS ICON_SIZES)
        list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
    endforeach()

    file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${prefix}" "${prefix}/*")
    foreach(file IN LISTS found)
        get_filename_component(name "${file}" NAME)
        if(name STREQUAL "Archiv.txt")
            fail("the archive must not be installed: ${file}")
        endif()
    endforeach()
    if(EXISTS "${prefix}/bin/Ruvek.RTF")
        fail("a help document beside the program would make the copy portable")
    endif()
    list(SORT found)
    list(SORT expected)
    if(NOT found STREQUAL expected)
        string(REPLACE ";" "\n  " found_text "${found}")
        string(REPLACE ";" "\n  " expected_text "${expected}")
        fail("installed files differ.\nexpected:\n  ${expected_text}\nfound:\n  ${found_text}")
    endif()

    execute_process(COMMAND test -x "${prefix}/bin/smetka" RESULT_VARIABLE not_executable)
    if(NOT not_executable EQUAL 0)
        fail("bin/smetka is not executable")
    endif()

    # Everything but the program is installed as it is in the source tree.
    set(copies
        "share/smetka/Ruvek.RTF|src/resources/Ruvek.RTF"
        "share/applications/${APP_ID}.desktop|packaging/${APP_ID}.desktop"
        "share/metainfo/${APP_ID}.metainfo.xml|packaging/${APP_ID}.metainfo.xml"
        "share/icons/hicolor/scalable/apps/${APP_ID}.svg|src/resources/icons/hicolor/scalable/apps/${APP_ID}.svg")
    foreach(size IN LISTS ICON_SIZES)
        set(icon icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
        list(APPEND copies "share/${icon}|src/resources/${icon}")
    endforeach()
    foreach(pair IN LISTS copies)
        string(REPLACE "|" ";" pair "${pair}")
        list(GET pair 0 installed)
        list(GET pair 1 source)
        execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
                                "${prefix}/${installed}" "${SOURCE_DIR}/${source}"
                        RESULT_VARIABLE differs)
        if(NOT differs EQUAL 0)
            fail("${installed} differs from ${source}")
        endif()
    endforeach()

    # The names that tie the pieces together: desktop entry, icon, program and metainfo.
    file(READ "${prefix}/share/applications/${APP_ID}.desktop" desktop)
    foreach(line "Icon=${APP_ID}" "Exec=smetka" "Name[bg]=Сметка" "Type=Application")
        string(FIND "\n${desktop}" "\n${line}\n" at)
        if(at EQUAL -1)
            fail("the desktop entry lacks the line ${line}")
        endif()
    endforeach()
    file(READ "${prefix}/share/metainfo/${APP_ID}.metainfo.xml" metainfo)
    foreach(element "<id>${APP_ID}</id>"
                    "<launchable type=\"desktop-id\">${APP_ID}.desktop</launchable>"
                    "<release version=\"${VERSION}\"")
        string(FIND "${metainfo}" "${element}" at)
        if(at EQUAL -1)
            fail("the metainfo lacks ${element}")
        endif()
    endforeach()
endfunction()
