list(APPEND sources
  ${CMAKE_CURRENT_LIST_DIR}/crecordingdownload.cpp
)
list(APPEND libs bv_common bv_measurement bv_storage Qt6::Core)
