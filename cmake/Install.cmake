# Installation and the Debian package. An installed copy is recognised by AppFolder from its
# layout: the program in <prefix>/bin and the help document in <prefix>/share/smetka, with
# no help document beside the program. The archive is the user's data and is never installed.

# The id and the version come from the top-level CMakeLists.txt.
target_compile_definitions(smetka PRIVATE
    SMETKA_VERSION="${PROJECT_VERSION}"
    SMETKA_APP_ID="${SMETKA_APP_ID}")

# The latest entry of packaging/changelog must be this version; its date is the release date
# that the metainfo and the manual pages show.
file(READ ${PROJECT_SOURCE_DIR}/packaging/changelog smetka_changelog)
if(NOT smetka_changelog MATCHES "^smetka \\(([^)]+)\\)")
    message(FATAL_ERROR "packaging/changelog does not start with an entry `smetka (<version>)`")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "packaging/changelog's latest entry is ${CMAKE_MATCH_1}, the project is "
                        "${PROJECT_VERSION}: add an entry for ${PROJECT_VERSION}")
endif()
# The trailer's date is as `date -R` writes it, e.g. "Sun, 13 Dec 2026 03:00:00 +0000".
if(NOT smetka_changelog MATCHES
        "\n -- [^\n]+>  [A-Z][a-z][a-z], ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "packaging/changelog's latest entry has no trailer line with a date")
endif()
set(smetka_month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(smetka_month_numbers 01 02 03 04 05 06 07 08 09 10 11 12)
list(FIND smetka_month_names "${CMAKE_MATCH_2}" smetka_month)
if(smetka_month EQUAL -1)
    message(FATAL_ERROR "packaging/changelog: unknown month ${CMAKE_MATCH_2}")
endif()
list(GET smetka_month_numbers ${smetka_month} smetka_month)
set(SMETKA_RELEASE_DATE "${CMAKE_MATCH_3}-${smetka_month}-${CMAKE_MATCH_1}")

# The metainfo and the manual pages with the version and the release date filled in; the
# manual pages and the changelog compressed as Debian wants them (gzip -9, no name or time).
set(SMETKA_METAINFO ${PROJECT_BINARY_DIR}/packaging/${SMETKA_APP_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/packaging/${SMETKA_APP_ID}.metainfo.xml.in
               ${SMETKA_METAINFO} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog
               ${PROJECT_BINARY_DIR}/packaging/changelog COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/man/smetka.1.in ${PROJECT_BINARY_DIR}/man/smetka.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/man/bg/smetka.1.in ${PROJECT_BINARY_DIR}/man/bg/smetka.1 @ONLY)
find_program(SMETKA_GZIP gzip REQUIRED)
set(smetka_gzipped)
foreach(file packaging/changelog man/smetka.1 man/bg/smetka.1)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${file}.gz
        COMMAND ${SMETKA_GZIP} -9nkf ${PROJECT_BINARY_DIR}/${file}
        DEPENDS ${PROJECT_BINARY_DIR}/${file}
        COMMENT "Compressing ${file}"
        VERBATIM)
    list(APPEND smetka_gzipped ${PROJECT_BINARY_DIR}/${file}.gz)
endforeach()
add_custom_target(smetka_documents ALL DEPENDS ${smetka_gzipped})

# Every rule below falls in this component; the package and the tests install only it, so
# their install_manifest_smetka.txt never replaces the list a user's own install left behind.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME smetka)

# Fixed rather than GNUInstallDirs: AppFolder looks for ../share/smetka from the program.
set(SMETKA_INSTALL_BINDIR bin)
set(SMETKA_INSTALL_DATADIR share)

install(TARGETS smetka RUNTIME DESTINATION ${SMETKA_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/src/resources/Ruvek.RTF
        DESTINATION ${SMETKA_INSTALL_DATADIR}/smetka)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${SMETKA_APP_ID}.desktop
        DESTINATION ${SMETKA_INSTALL_DATADIR}/applications)
install(FILES ${SMETKA_METAINFO} DESTINATION ${SMETKA_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/resources/icons/hicolor
        DESTINATION ${SMETKA_INSTALL_DATADIR}/icons)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${SMETKA_INSTALL_DATADIR}/doc/smetka)
install(FILES ${PROJECT_BINARY_DIR}/man/smetka.1.gz DESTINATION ${SMETKA_INSTALL_DATADIR}/man/man1)
install(FILES ${PROJECT_BINARY_DIR}/man/bg/smetka.1.gz
        DESTINATION ${SMETKA_INSTALL_DATADIR}/man/bg/man1)

# The Debian package: `make package` (or `cpack` in the build folder).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME smetka)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Smetka)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Two-rate electricity bill calculator")
# Lines of the long description stay within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "Smetka works out a household's electricity bill on two rates, day and night,\n\
from the readings of both meters and the unit prices, keeps bills in a\n\
plain-text archive and works out the energy and cost of one appliance.\n\
Its texts are Bulgarian.")
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};smetka;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Without a configured contact the package names the project under the reserved .invalid
# domain, which says plainly that there is no address to write to.
if(SMETKA_CONTACT STREQUAL "")
    set(CPACK_PACKAGE_CONTACT "Smetka developers <smetka@smetka.invalid>")
else()
    set(CPACK_PACKAGE_CONTACT "Smetka developers <${SMETKA_CONTACT}>")
endif()
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

# Loaded at run time, so no library scan finds them: the platform plugins, Qt's Bulgarian
# texts and the forms' font with Cyrillic letters (DejaVu Sans Condensed is in the extra set).
set(smetka_runtime_depends
    "qt6-qpa-plugins, qt6-translations-l10n, fonts-dejavu-core, fonts-dejavu-extra")
find_program(SMETKA_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(SMETKA_DPKG_SHLIBDEPS)
    # Versions of the linked libraries come from their symbols files.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${smetka_runtime_depends}")
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS
        "libqt6widgets6 (>= ${Qt6_VERSION}), libqt6gui6 (>= ${Qt6_VERSION}), \
libqt6core6 (>= ${Qt6_VERSION}), libc6, libstdc++6, libgcc-s1, ${smetka_runtime_depends}")
endif()

include(CPack)
