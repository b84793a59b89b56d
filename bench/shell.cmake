smetka_add_benchmark(bench_shell SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_shell.cpp LIBS smetka_app)
