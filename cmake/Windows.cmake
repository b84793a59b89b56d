# The Windows program: a GUI executable with the lightning icon, version information and an
# application manifest (version 6 of the common controls, per-monitor DPI awareness, UTF-8
# as the process code page). Used instead of Install.cmake, which makes the Debian package;
# the portable zip is packed by scripts/windows-build.sh.
target_compile_definitions(smetka PRIVATE
    SMETKA_VERSION="${PROJECT_VERSION}"
    SMETKA_APP_ID="${SMETKA_APP_ID}")

set(SMETKA_FILE_VERSION "${PROJECT_VERSION}.0")
string(REPLACE "." "," SMETKA_FILE_VERSION_COMMAS "${SMETKA_FILE_VERSION}")
set(SMETKA_WINDOWS_DIR ${PROJECT_SOURCE_DIR}/src/resources/windows)
set(SMETKA_MANIFEST ${PROJECT_BINARY_DIR}/windows/smetka.exe.manifest)
configure_file(${SMETKA_WINDOWS_DIR}/smetka.exe.manifest.in ${SMETKA_MANIFEST} @ONLY)
configure_file(${SMETKA_WINDOWS_DIR}/smetka.rc.in ${PROJECT_BINARY_DIR}/windows/smetka.rc @ONLY)

target_sources(smetka PRIVATE ${PROJECT_BINARY_DIR}/windows/smetka.rc)
set_source_files_properties(${PROJECT_BINARY_DIR}/windows/smetka.rc PROPERTIES
    OBJECT_DEPENDS "${SMETKA_MANIFEST};${SMETKA_WINDOWS_DIR}/smetka.ico")
set_target_properties(smetka PROPERTIES WIN32_EXECUTABLE ON)
target_link_libraries(smetka PRIVATE comctl32)
