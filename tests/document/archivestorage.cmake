brevanta_add_test(archivestorage_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/carchivestorage_test.cpp
  LIBS bv_document bv_measurement bv_storage)
