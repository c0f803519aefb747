# BV_WORKBOOK_LIBRARY: the file name (its SONAME) under which the program loads the spreadsheet
# library at run time, read from the library pkg-config found.
find_library(BV_WORKBOOK_LIBRARY_FILE NAMES xlsxwriter HINTS ${XLSXWRITER_LIBRARY_DIRS} REQUIRED)
execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${BV_WORKBOOK_LIBRARY_FILE} OUTPUT_VARIABLE bv_workbook_dump
                RESULT_VARIABLE bv_workbook_dumped)
string(REGEX MATCH "SONAME +([^ \n]+)" bv_workbook_soname "${bv_workbook_dump}")
if(NOT bv_workbook_dumped EQUAL 0 OR NOT CMAKE_MATCH_1)
  message(FATAL_ERROR "The SONAME of ${BV_WORKBOOK_LIBRARY_FILE} could not be read with ${CMAKE_OBJDUMP}")
endif()
set(BV_WORKBOOK_LIBRARY ${CMAKE_MATCH_1})
