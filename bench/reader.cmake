brevanta_add_benchmark(bench_reader SOURCES ${CMAKE_CURRENT_LIST_DIR}/reader/pace_bench.cpp
  LIBS bv_reader bv_link bv_measurement bv_common bv_simulator)
