smetka_add_benchmark(bench_archive SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_archive.cpp LIBS smetka_ui)

# Measured by hand on a large archive (not one of the bench_* run by run.sh).
add_executable(measure_archive_window ${CMAKE_CURRENT_SOURCE_DIR}/measure_archive_window.cpp)
target_link_libraries(measure_archive_window PRIVATE smetka_ui smetka_settings)
set_target_properties(measure_archive_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
