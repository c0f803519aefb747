list(APPEND sources
  ${CMAKE_CURRENT_LIST_DIR}/cbaseinstreader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cbasesettablebaudinstreader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cinstreader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cinstreaderpolling.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linktiming.cpp
  ${CMAKE_CURRENT_LIST_DIR}/operationqueue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/progressmeter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/readertexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transferoperation.cpp
)
list(APPEND libs bv_common bv_link bv_measurement Qt6::Core Qt6::Network Qt6::SerialPort)
