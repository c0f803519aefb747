list(APPEND sources
  ${CMAKE_CURRENT_LIST_DIR}/catalogueoptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/channellayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/columngroups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/displayunits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/measurementtexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parametercatalogue.cpp
)
list(APPEND libs bv_common Qt6::Core)
