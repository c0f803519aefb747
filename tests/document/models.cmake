brevanta_add_test(document_models_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/configurationfieldsmodel_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/recordinglistmodel_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/statuslinesmodel_test.cpp
  LIBS bv_document Qt6::Test)
