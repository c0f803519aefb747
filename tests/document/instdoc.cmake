brevanta_add_test(instdoc_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/instdocrig.cpp
    ${CMAKE_CURRENT_LIST_DIR}/instdoc_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/instdocparts_test.cpp
  LIBS bv_document bv_reader bv_link bv_measurement bv_storage bv_common bv_simulator)
