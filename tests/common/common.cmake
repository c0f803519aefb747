brevanta_add_test(common_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/stringtable_test.cpp ${CMAKE_CURRENT_LIST_DIR}/settingsstore_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/languagechoice_test.cpp
  LIBS bv_common)
