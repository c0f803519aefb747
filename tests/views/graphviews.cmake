if(BV_GUI)
  brevanta_add_test(graphviews_tests GUI
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/trendview_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/recordeddataview_test.cpp
      ${PROJECT_SOURCE_DIR}/tests/document/instdocrig.cpp
    LIBS bv_views bv_simulator Qt6::PrintSupport)
  target_include_directories(graphviews_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/document
                                                      ${PROJECT_SOURCE_DIR}/tests/measurement)
endif()
