if(BV_GUI)
  brevanta_add_test(views_tests GUI
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/instrumentview_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/language_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/modeselect_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/statusview_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/transferdialog_test.cpp
      ${PROJECT_SOURCE_DIR}/tests/document/instdocrig.cpp
    LIBS bv_views bv_simulator)
  target_include_directories(views_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/document ${PROJECT_SOURCE_DIR}/tests/measurement)
endif()
