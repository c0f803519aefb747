list(APPEND sources
  ${CMAKE_CURRENT_LIST_DIR}/crealtimedata.cpp
  ${CMAKE_CURRENT_LIST_DIR}/instrumenttexts.cpp
)
list(APPEND libs bv_common Qt6::Core)
