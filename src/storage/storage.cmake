list(APPEND sources
  ${CMAKE_CURRENT_LIST_DIR}/csessionheader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sessiondatabaseschema.cpp
  ${CMAKE_CURRENT_LIST_DIR}/samplepoints.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crecordingsession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/storefiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sheetname.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cxlsdata.cpp
  ${CMAKE_CURRENT_LIST_DIR}/csvtext.cpp
)
list(APPEND libs bv_common bv_measurement Qt6::Core Qt6::Sql PkgConfig::XLSXWRITER)
