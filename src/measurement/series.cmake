list(APPEND sources
  ${CMAKE_CURRENT_LIST_DIR}/columnenvelope.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keyaxis.cpp
  ${CMAKE_CURRENT_LIST_DIR}/liveseries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sampleseries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/seriessource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sessionseries.cpp
)
list(APPEND libs bv_common Qt6::Core)
