brevanta_add_test(download_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ptypeer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/readerrig.cpp
    ${CMAKE_CURRENT_LIST_DIR}/download_test.cpp
  LIBS bv_reader bv_document bv_storage bv_link bv_measurement bv_common bv_simulator)
