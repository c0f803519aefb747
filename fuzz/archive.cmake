brevanta_add_fuzzer(fuzz_archive
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/archive/archive_fuzz.cpp
  LIBS bv_document bv_measurement bv_storage)
