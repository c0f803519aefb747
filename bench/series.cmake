brevanta_add_benchmark(bench_series SOURCES ${CMAKE_CURRENT_LIST_DIR}/series/envelope_bench.cpp
  LIBS bv_benchsupport bv_measurement)
