brevanta_add_test(link_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ring_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/replydecoder_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/serialport_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/socketport_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/modbusmaster_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/devicelist_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ptypair.cpp
  LIBS bv_link Qt6::Network util)

# The master against an independent Modbus implementation (Debian's pymodbus) and socat.
brevanta_add_test(link_peer_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/peer_test.cpp
  LIBS bv_link Qt6::Network)
