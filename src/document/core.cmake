list(APPEND sources
  ${CMAKE_CURRENT_LIST_DIR}/cbaseinstdoc.cpp
)
list(APPEND libs bv_common Qt6::Core)
