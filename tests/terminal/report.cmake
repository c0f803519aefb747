# The terminal's PDF report, run as a user runs brevanta-cli and read back with poppler's tools,
# and the report program brevanta-cli starts for it.
brevanta_add_test(terminal_report_tests
  SOURCES
    ${PROJECT_SOURCE_DIR}/tests/storage/readback.cpp
    ${CMAKE_CURRENT_LIST_DIR}/clireport_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reportprogram_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fullmemoryarchive.cpp
  LIBS bv_terminal bv_simulator)
target_include_directories(terminal_report_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/storage)
target_compile_definitions(terminal_report_tests PRIVATE BREVANTA_CLI="$<TARGET_FILE:brevanta-cli>")
add_dependencies(terminal_report_tests brevanta-cli)
