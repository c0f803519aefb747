if(BV_GUI)
  brevanta_add_test(app_shell_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/shell_test.cpp
    LIBS bv_app GUI)
  # Starts the built program itself.
  brevanta_add_test(app_process_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/process_test.cpp
    LIBS Qt6::Core)
  add_dependencies(app_process_tests brevanta-control-panel)
endif()
