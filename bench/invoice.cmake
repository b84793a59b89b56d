smetka_add_benchmark(bench_invoice SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_invoice.cpp LIBS smetka_core)
