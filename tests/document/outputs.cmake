brevanta_add_test(document_outputs_tests
  SOURCES
    ${PROJECT_SOURCE_DIR}/tests/storage/readback.cpp
    ${CMAKE_CURRENT_LIST_DIR}/outputs_test.cpp
  LIBS bv_document bv_storage bv_measurement)
target_include_directories(document_outputs_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/storage)
