# Downloads through the reader into the document's session archives, against the simulator.
brevanta_add_test(download_tests
  SOURCES
    ${PROJECT_SOURCE_DIR}/tests/reader/ptypeer.cpp
    ${PROJECT_SOURCE_DIR}/tests/reader/readerrig.cpp
    ${CMAKE_CURRENT_LIST_DIR}/download_test.cpp
  LIBS bv_reader bv_document bv_storage bv_link bv_measurement bv_common bv_simulator)
target_include_directories(download_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/reader)
