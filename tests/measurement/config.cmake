brevanta_add_test(config_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/instconfig_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/instwords_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/configarchive_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sweeptable_test.cpp
  LIBS bv_measurement)
