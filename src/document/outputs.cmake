list(APPEND sources
  ${CMAKE_CURRENT_LIST_DIR}/channelscale.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sessiondetails.cpp
  ${CMAKE_CURRENT_LIST_DIR}/coutputwriters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/coutputdestinations.cpp
)
list(APPEND libs bv_common bv_measurement bv_storage Qt6::Core)
