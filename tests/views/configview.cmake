if(BV_GUI)
  brevanta_add_test(configview_tests GUI
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/configview_test.cpp
      ${PROJECT_SOURCE_DIR}/tests/document/instdocrig.cpp
    LIBS bv_views bv_simulator Qt6::Test Qt6::PrintSupport)
  target_include_directories(configview_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/document
    ${PROJECT_SOURCE_DIR}/tests/measurement)
endif()
