brevanta_add_fuzzer(fuzz_handover SOURCES ${CMAKE_CURRENT_LIST_DIR}/handover_fuzz.cpp LIBS bv_common)
