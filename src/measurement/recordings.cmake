list(APPEND sources
  ${CMAKE_CURRENT_LIST_DIR}/structrecordindextype.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stepvoltageprofile.cpp
)
list(APPEND libs bv_common Qt6::Core)
