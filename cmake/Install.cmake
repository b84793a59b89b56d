# Installation and the Debian package. An installed copy is recognised by AppFolder from its
# layout: the program in <prefix>/bin and the help document in <prefix>/share/smetka, with
# no help document beside the program. The archive is the user's data and is never installed.

# One id names the desktop entry, the metainfo and the icons, and the program announces it.
set(SMETKA_APP_ID bg.smetka.Smetka)
target_compile_definitions(smetka PRIVATE
    SMETKA_VERSION="${PROJECT_VERSION}"
    SMETKA_APP_ID="${SMETKA_APP_ID}")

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
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${SMETKA_APP_ID}.metainfo.xml
        DESTINATION ${SMETKA_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/resources/icons/hicolor
        DESTINATION ${SMETKA_INSTALL_DATADIR}/icons)

# The Debian package: `make package` (or `cpack` in the build folder).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME smetka)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Smetka)
set(CPACK_PACKAGE_CONTACT "${SMETKA_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Two-rate electricity bill calculator")
set(CPACK_PACKAGE_DESCRIPTION
    "Smetka works out a household's electricity bill on two rates, day and night, keeps \
bills in a plain-text archive and works out the energy and cost of one appliance. \
Its texts are Bulgarian.")
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};smetka;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Smetka <${SMETKA_CONTACT}>")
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
