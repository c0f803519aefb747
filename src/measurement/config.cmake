list(APPEND sources
  ${CMAKE_CURRENT_LIST_DIR}/instconfiglistener.cpp
  ${CMAKE_CURRENT_LIST_DIR}/measurementfunctions.cpp
)
list(APPEND libs bv_common Qt6::Core)
