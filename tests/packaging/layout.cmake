# The files an installed Smetka consists of, checked under a prefix (a `cmake --install` target
# or the /usr of an unpacked Debian package). Expects fail() from scratch.cmake.
set(ICON_SIZES 16 32 48 64 128)

function(check_layout prefix)
    set(expected
        bin/smetka
        share/smetka/Ruvek.RTF
        share/applications/${APP_ID}.desktop
        share/metainfo/${APP_ID}.metainfo.xml
        share/doc/smetka/copyright
        share/doc/smetka/changelog.gz
        share/man/man1/smetka.1.gz
        share/man/bg/man1/smetka.1.gz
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

    # Everything but the program is installed as it is in the source tree (SOURCE_DIR/) or as
    # the build configured or compressed it (BUILD_DIR/).
    set(copies
        "share/smetka/Ruvek.RTF|SOURCE_DIR/src/resources/Ruvek.RTF"
        "share/applications/${APP_ID}.desktop|SOURCE_DIR/packaging/${APP_ID}.desktop"
        "share/metainfo/${APP_ID}.metainfo.xml|BUILD_DIR/packaging/${APP_ID}.metainfo.xml"
        "share/doc/smetka/copyright|SOURCE_DIR/packaging/copyright"
        "share/doc/smetka/changelog.gz|BUILD_DIR/packaging/changelog.gz"
        "share/man/man1/smetka.1.gz|BUILD_DIR/man/smetka.1.gz"
        "share/man/bg/man1/smetka.1.gz|BUILD_DIR/man/bg/smetka.1.gz"
        "share/icons/hicolor/scalable/apps/${APP_ID}.svg|SOURCE_DIR/src/resources/icons/hicolor/scalable/apps/${APP_ID}.svg")
    foreach(size IN LISTS ICON_SIZES)
        set(icon icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
        list(APPEND copies "share/${icon}|SOURCE_DIR/src/resources/${icon}")
    endforeach()
    foreach(pair IN LISTS copies)
        string(REPLACE "|" ";" pair "${pair}")
        list(GET pair 0 installed)
        list(GET pair 1 source)
        string(REGEX REPLACE "^([A-Z_]+)/" "\\1;" source "${source}")
        list(GET source 0 root)
        list(GET source 1 source)
        execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
                                "${prefix}/${installed}" "${${root}}/${source}"
                        RESULT_VARIABLE differs)
        if(NOT differs EQUAL 0)
            fail("${installed} differs from ${source} in ${root}")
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

    # No made-up address in the texts installed for users and software centres (the compressed
    # ones as built); the About box has its own widget test.
    set(readable share/applications/${APP_ID}.desktop
                 share/metainfo/${APP_ID}.metainfo.xml share/doc/smetka/copyright)
    list(TRANSFORM readable PREPEND "${prefix}/")
    list(APPEND readable "${BUILD_DIR}/packaging/changelog" "${BUILD_DIR}/man/smetka.1"
                         "${BUILD_DIR}/man/bg/smetka.1")
    foreach(file IN LISTS readable)
        file(STRINGS "${file}" made_up REGEX "example\\.(org|com|net)")
        if(made_up)
            fail("${file} gives a made-up address: ${made_up}")
        endif()
    endforeach()

    # One version and one release date throughout: the changelog's latest entry, the metainfo's
    # release and the manual pages' headers.
    file(STRINGS "${BUILD_DIR}/packaging/changelog" changelog)
    list(GET changelog 0 first)
    if(NOT first MATCHES "^smetka \\(${VERSION}\\) ")
        fail("the changelog's latest entry is not ${VERSION}: ${first}")
    endif()
    if(NOT metainfo MATCHES "<release version=\"${VERSION}\" date=\"([0-9-]+)\"")
        fail("the metainfo's release has no date")
    endif()
    set(date "${CMAKE_MATCH_1}")
    foreach(page man/smetka.1 man/bg/smetka.1)
        file(STRINGS "${BUILD_DIR}/${page}" header ENCODING UTF-8 REGEX "^\\.TH ")
        if(NOT header MATCHES "^\\.TH SMETKA 1 \"${date}\" \"[^ \"]+ ${VERSION}\"")
            fail("${page} does not give version ${VERSION} of ${date}: ${header}")
        endif()
    endforeach()
endfunction()
