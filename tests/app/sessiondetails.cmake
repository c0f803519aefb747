if(BV_GUI)
  brevanta_add_test(app_session_details_tests GUI
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/sessiondetails_test.cpp
      ${PROJECT_SOURCE_DIR}/tests/storage/readback.cpp
    LIBS bv_app)
  target_include_directories(app_session_details_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/storage)
endif()
