list(APPEND sources
  ${CMAKE_CURRENT_LIST_DIR}/commandline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/handoverprotocol.cpp
  ${CMAKE_CURRENT_LIST_DIR}/installationcheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/singleinstance.cpp
)
list(APPEND libs Qt6::Core Qt6::Network)
