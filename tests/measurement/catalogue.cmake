brevanta_add_test(catalogue_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/catalogue_test.cpp
  LIBS bv_measurement)
