brevanta_add_test(analysis_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fallofpotential_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/twolayersoil_test.cpp
  LIBS bv_measurement)
