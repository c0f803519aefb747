if(BV_GUI)
  brevanta_add_test(report_tests GUI
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/sessionreport_test.cpp
      ${PROJECT_SOURCE_DIR}/tests/document/instdocrig.cpp
    LIBS bv_views bv_simulator)
  target_include_directories(report_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/document)
endif()
