brevanta_add_test(reader_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ptypeer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/readerrig.cpp
    ${CMAKE_CURRENT_LIST_DIR}/exchange_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/baudsearch_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/steps_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pieces_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/socketlink_test.cpp
  LIBS bv_reader bv_link bv_measurement bv_common Qt6::Network)

brevanta_add_test(reader_simulator_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ptypeer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/readerrig.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simulatorrig.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simulator_test.cpp
  LIBS bv_reader bv_link bv_measurement bv_common bv_simulator)
