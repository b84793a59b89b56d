smetka_add_benchmark(bench_history SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_history.cpp LIBS smetka_ui)
