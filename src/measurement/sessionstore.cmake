list(APPEND sources
  ${CMAKE_CURRENT_LIST_DIR}/sessionstore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sessionstoreparts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sessiondatabasestore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sessiontablestore.cpp
)
list(APPEND libs bv_common bv_document bv_storage Qt6::Core)
