list(APPEND sources
  ${CMAKE_CURRENT_LIST_DIR}/caboutdialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cinstapp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmainframe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cmessageboxdlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commandrules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commandtable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/connectiondialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/datetimedialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialogbuttons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fileexistsdialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layoutfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recordinglistwindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sessiondetailsdialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trackedviews.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transferdialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/viewkinds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/viewplacement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgetprompts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windowlayouts.cpp
  ${PROJECT_SOURCE_DIR}/resources/icons.qrc
)
list(APPEND libs bv_common bv_document bv_link Qt6::Widgets Qt6::PrintSupport Qt6::Svg)
