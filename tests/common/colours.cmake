brevanta_add_test(colours_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cdisplaycolors_test.cpp
  LIBS bv_common)
