#include "storage/workbooklibrary.h"

#include <dlfcn.h>

namespace {

struct LoadedLibrary {
    WorkbookLibrary functions;
    QString failure;
};

template<typename Function>
bool resolve(void* handle, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

LoadedLibrary load()
{
    LoadedLibrary loaded;
    // Kept for the whole run: a workbook's functions are called again by every later store.
    void* handle = dlopen(BV_WORKBOOK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    WorkbookLibrary& f = loaded.functions;
    const bool complete = handle && resolve(handle, "workbook_new_opt", f.newWorkbook)
        && resolve(handle, "workbook_add_format", f.addFormat) && resolve(handle, "format_set_bold", f.setBold)
        && resolve(handle, "format_set_italic", f.setItalic)
        && resolve(handle, "workbook_add_worksheet", f.addWorksheet)
        && resolve(handle, "worksheet_set_column", f.setColumn)
        && resolve(handle, "worksheet_write_blank", f.writeBlank)
        && resolve(handle, "worksheet_write_string", f.writeString)
        && resolve(handle, "worksheet_write_number", f.writeNumber) && resolve(handle, "workbook_close", f.close);
    if (!complete) {
        const char* reason = dlerror();
        loaded.failure = reason ? QString::fromLocal8Bit(reason) : QStringLiteral(BV_WORKBOOK_LIBRARY);
    }
    return loaded;
}

} // namespace

const WorkbookLibrary* workbookLibrary(QString& why)
{
    static const LoadedLibrary loaded = load();
    why = loaded.failure;
    return loaded.failure.isEmpty() ? &loaded.functions : nullptr;
}
