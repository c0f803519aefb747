list(APPEND sources
  ${CMAKE_CURRENT_LIST_DIR}/archivefiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/carchivestorage.cpp
)
list(APPEND libs bv_common bv_measurement bv_storage Qt6::Core)
