smetka_add_benchmark(bench_archive SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_archive.cpp LIBS smetka_ui)
