brevanta_add_test(livedata_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/livedata_test.cpp
  LIBS bv_measurement)
brevanta_add_test(series_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/series_test.cpp
  LIBS bv_measurement bv_document)
