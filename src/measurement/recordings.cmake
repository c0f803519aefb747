list(APPEND sources
  ${CMAKE_CURRENT_LIST_DIR}/structrecordindextype.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stepvoltageprofile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/csaveddownloaddata.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clistsofrecordeddata.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recordingexport.cpp
)
list(APPEND libs bv_common bv_document Qt6::Core)
