list(APPEND sources
  ${CMAKE_CURRENT_LIST_DIR}/portsettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/connectionlifecycle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statuslinebuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/instrumentsetters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/channelnaming.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cinstdoc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transferloop.cpp
)
list(APPEND libs bv_common bv_link bv_measurement bv_reader bv_storage Qt6::Core)
