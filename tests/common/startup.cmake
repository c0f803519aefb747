brevanta_add_test(common_startup_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/handoverprotocol_test.cpp ${CMAKE_CURRENT_LIST_DIR}/startup_test.cpp
  LIBS bv_common Qt6::Network)
