list(APPEND sources
  ${CMAKE_CURRENT_LIST_DIR}/cbaseportcom.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ccommport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmodbuscommand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmodbusmaster.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmodbusmastersocket.cpp
  ${CMAKE_CURRENT_LIST_DIR}/deviceidentifier.cpp
  ${CMAKE_CURRENT_LIST_DIR}/devicelist.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modbusreplydecoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/porttable.cpp
)
list(APPEND libs bv_common Qt6::Core Qt6::Network Qt6::SerialPort)
