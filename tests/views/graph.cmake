if(BV_GUI)
  brevanta_add_test(graph_tests GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/graphscales_test.cpp
    LIBS bv_views)
endif()
