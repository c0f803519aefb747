brevanta_add_benchmark(bench_storage SOURCES ${CMAKE_CURRENT_LIST_DIR}/storage/sessiondatabase_bench.cpp
  LIBS bv_measurement bv_document bv_storage Qt6::Sql)
target_include_directories(bench_storage PRIVATE ${PROJECT_SOURCE_DIR}/tests/measurement)
