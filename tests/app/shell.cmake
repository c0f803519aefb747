if(BV_GUI)
  brevanta_add_test(app_shell_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/shell_test.cpp
    LIBS bv_app GUI)
endif()
