brevanta_add_benchmark(bench_recordings SOURCES ${CMAKE_CURRENT_LIST_DIR}/recordings/decode_bench.cpp
  LIBS bv_document bv_measurement bv_storage)
target_include_directories(bench_recordings PRIVATE ${PROJECT_SOURCE_DIR}/tests/measurement)
