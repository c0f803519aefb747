#pragma once

#include <QString>

#include <xlsxwriter.h>

// The spreadsheet writer's functions, from its library loaded the first time a workbook is
// written: every other store and command starts without it and the libraries it pulls in.
struct WorkbookLibrary {
    decltype(&::workbook_new_opt) newWorkbook = nullptr;
    decltype(&::workbook_add_format) addFormat = nullptr;
    decltype(&::format_set_bold) setBold = nullptr;
    decltype(&::format_set_italic) setItalic = nullptr;
    decltype(&::workbook_add_worksheet) addWorksheet = nullptr;
    decltype(&::worksheet_set_column) setColumn = nullptr;
    decltype(&::worksheet_write_blank) writeBlank = nullptr;
    decltype(&::worksheet_write_string) writeString = nullptr;
    decltype(&::worksheet_write_number) writeNumber = nullptr;
    decltype(&::workbook_close) close = nullptr;
};

// The loaded library, or null with the loader's reason in `why` when it cannot be loaded.
const WorkbookLibrary* workbookLibrary(QString& why);
