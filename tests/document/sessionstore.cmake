brevanta_add_test(sessionstore_tests
  SOURCES
    ${PROJECT_SOURCE_DIR}/tests/storage/readback.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sessionstore_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/recordingexport_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sessionarchivecopy_test.cpp
  LIBS bv_document bv_measurement bv_storage)
target_include_directories(sessionstore_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/storage
  ${PROJECT_SOURCE_DIR}/tests/measurement)
