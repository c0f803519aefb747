brevanta_add_test(archive_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/icparchive_test.cpp
  LIBS bv_storage)
