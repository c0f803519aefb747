list(APPEND sources
  ${CMAKE_CURRENT_LIST_DIR}/cinstapp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmainframe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fileexistsdialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgetprompts.cpp
)
list(APPEND libs bv_common bv_document Qt6::Widgets)
