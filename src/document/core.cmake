list(APPEND sources
  ${CMAKE_CURRENT_LIST_DIR}/cbaseinstdoc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/documentnotifications.h
)
list(APPEND libs bv_common Qt6::Core)
