brevanta_add_test(document_core_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cbaseinstdoc_test.cpp
  LIBS bv_document)
