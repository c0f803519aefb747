list(APPEND sources
  ${CMAKE_CURRENT_LIST_DIR}/formatting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runandwait.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settingskeys.cpp
)
list(APPEND libs Qt6::Core)
