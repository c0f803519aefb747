if(BV_GUI)
  brevanta_add_test(app_shell_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/shell_test.cpp
    LIBS bv_app GUI)
  brevanta_add_test(app_dialog_tests GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialogs_test.cpp
    LIBS bv_app)
  brevanta_add_test(app_session_tests GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/desktopsession_test.cpp
    LIBS bv_app bv_simulator)
  # Starts the built program itself.
  brevanta_add_test(app_process_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/process_test.cpp
    LIBS Qt6::Core)
  add_dependencies(app_process_tests brevanta-control-panel)
endif()
if(BV_GUI)
  brevanta_add_test(app_connection_tests GUI
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/connectiondialog_test.cpp
      ${PROJECT_SOURCE_DIR}/tests/document/instdocrig.cpp
    LIBS bv_app bv_simulator)
  target_include_directories(app_connection_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/document)
endif()
