#pragma once

#include "document/documentframe.h"

class QPainter;
class QRect;

// What the main frame asks of the view in an MDI window: saving, reports, printing, the Ctrl+F8
// key, the flags it keeps in the window layout and whether it may close. Views implement what
// they offer; the defaults offer nothing.
class CInstMDIView {
public:
    virtual ~CInstMDIView() = default;

    virtual bool allowsSaving() const { return false; }
    virtual void saveAs() {}
    // Reports and spreadsheets of the sessions the view shows.
    virtual bool allowsReport() const { return false; }
    virtual void createReport() {}
    virtual void createSpreadsheet() {}
    // Draws the view into page on painter (a printer or a preview).
    virtual void print(QPainter&, const QRect&) {}
    // Its picture saved as PNG, SVG or PDF, the file asked of the user.
    virtual bool exportsPicture() const { return false; }
    virtual void exportPictureCommand() {}
    // The Ctrl+F8 key.
    virtual void onActiveViewKey() {}
    // A value the view gives to the layout and takes back from it.
    virtual int viewFlags() const { return 0; }
    virtual void setViewFlags(int) {}
    // Asked before the program closes; a view with unsaved data asks the user itself.
    virtual bool mayClose() { return true; }
    // What the reader is to serve while this view is the active one.
    virtual ViewNeeds activeNeeds() const { return {}; }
};
