list(APPEND sources
  ${CMAKE_CURRENT_LIST_DIR}/cbaseinstconfig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cinstconfig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/configarchive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cprojectarchive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/distancecheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/instconfiglistener.cpp
  ${CMAKE_CURRENT_LIST_DIR}/instwords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/measurementfunctions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/serialnumber.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sweeptable.cpp
)
list(APPEND libs bv_common Qt6::Core)
