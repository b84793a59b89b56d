smetka_add_benchmark(bench_help SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_help.cpp LIBS smetka_ui)
