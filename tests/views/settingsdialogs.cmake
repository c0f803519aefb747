if(BV_GUI)
  brevanta_add_test(settings_dialog_tests GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/settingsdialogs_test.cpp
    LIBS bv_views bv_document bv_measurement bv_common)
endif()
