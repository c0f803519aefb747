list(APPEND sources
  ${CMAKE_CURRENT_LIST_DIR}/cinstapp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmainframe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/connectiondialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/datetimedialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialogbuttons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fileexistsdialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sessiondetailsdialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transferdialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgetprompts.cpp
)
list(APPEND libs bv_common bv_document bv_link Qt6::Widgets)
