list(APPEND sources
  ${CMAKE_CURRENT_LIST_DIR}/icparchive.cpp
)
list(APPEND libs bv_common bv_measurement Qt6::Core)
