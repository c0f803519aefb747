brevanta_add_test(update_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/versionlist_test.cpp ${CMAKE_CURRENT_LIST_DIR}/updatecheck_test.cpp
  LIBS bv_common Qt6::Network)
