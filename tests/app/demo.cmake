if(BV_GUI)
  brevanta_add_test(demo_tests GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/demomode_test.cpp
    LIBS bv_app)
endif()
