smetka_add_benchmark(bench_rtf SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_rtf.cpp LIBS smetka_rtf)
