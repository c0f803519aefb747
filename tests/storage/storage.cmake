brevanta_add_test(storage_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/readback.cpp
    ${CMAKE_CURRENT_LIST_DIR}/crecordingsession_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sessiondatabasereader_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sqlitefirstrow_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cxlsdata_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/csvtext_test.cpp
  LIBS bv_storage Qt6::Sql)
