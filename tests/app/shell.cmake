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
  brevanta_add_test(app_frame_rule_tests GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/framerules_test.cpp
    LIBS bv_app)
  brevanta_add_test(app_frame_tests GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/mainframe_test.cpp ${CMAKE_CURRENT_LIST_DIR}/framerig.cpp
    LIBS bv_app bv_simulator)
  # The main window in the demo as pictures, at scale 1 and 2.
  brevanta_add_test(app_frame_picture_tests GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/mainframepicture_test.cpp ${CMAKE_CURRENT_LIST_DIR}/framerig.cpp
    LIBS bv_app bv_simulator)
  add_test(NAME app_frame_picture_tests_2x COMMAND app_frame_picture_tests)
  set_tests_properties(app_frame_picture_tests_2x PROPERTIES LABELS gui TIMEOUT 600
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2;BV_PICTURE_SUFFIX=-2x;BV_SOURCE_DIR=${PROJECT_SOURCE_DIR};BV_BINARY_DIR=${PROJECT_BINARY_DIR}")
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
