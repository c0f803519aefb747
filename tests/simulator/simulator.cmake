brevanta_add_test(simulator_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ptyclient.cpp
    ${CMAKE_CURRENT_LIST_DIR}/slavelink_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/testermodel_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scenarios_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/commandline_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qtserialport_test.cpp
  LIBS bv_simulator Qt6::SerialPort)
