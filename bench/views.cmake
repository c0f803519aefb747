if(BV_GUI)
  brevanta_add_benchmark(bench_views SOURCES ${CMAKE_CURRENT_LIST_DIR}/views/graph_bench.cpp
    LIBS bv_benchsupport bv_views bv_measurement bv_common)
endif()
