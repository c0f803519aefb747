if(BV_GUI)
  brevanta_add_test(recordinglistview_tests GUI
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/recordinglistview_test.cpp
      ${PROJECT_SOURCE_DIR}/tests/document/instdocrig.cpp
      ${PROJECT_SOURCE_DIR}/tests/storage/readback.cpp
    LIBS bv_views bv_simulator Qt6::PrintSupport)
  target_include_directories(recordinglistview_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/document
    ${PROJECT_SOURCE_DIR}/tests/storage)
endif()
