list(APPEND sources
  ${CMAKE_CURRENT_LIST_DIR}/cdisplaycolors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/numberformat.cpp
)
list(APPEND libs Qt6::Core)
