brevanta_add_test(companions_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/companions_test.cpp
  LIBS bv_document bv_common)
