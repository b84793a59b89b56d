smetka_add_benchmark(bench_bill SOURCES bench_bill.cpp LIBS smetka_ui Qt6::Test)
