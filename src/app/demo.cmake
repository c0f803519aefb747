list(APPEND sources
  ${CMAKE_CURRENT_LIST_DIR}/demomode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktopsession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statuslinesview.cpp
)
list(APPEND libs bv_document bv_link bv_simulator Qt6::Widgets)
