list(APPEND sources
  ${CMAKE_CURRENT_LIST_DIR}/distribution.cpp
  ${CMAKE_CURRENT_LIST_DIR}/messages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/msclock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settingsstore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stringtable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tickstate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/userprompts.cpp
  ${PROJECT_SOURCE_DIR}/resources/strings.qrc
)
list(APPEND libs Qt6::Core)
