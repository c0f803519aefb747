brevanta_add_test(recordings_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/recordentry_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/csaveddownloaddata_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/clistsofrecordeddata_test.cpp
  LIBS bv_measurement)
