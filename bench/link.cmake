brevanta_add_benchmark(bench_link SOURCES ${CMAKE_CURRENT_LIST_DIR}/link/decode_bench.cpp LIBS bv_link)
target_include_directories(bench_link PRIVATE ${PROJECT_SOURCE_DIR}/tests/link)
