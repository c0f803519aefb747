#pragma once

#include "common/operationresult.h"

#include <QRect>
#include <QString>

#include <functional>

class CDisplayColors;
class QMainWindow;
class TrackedViews;

// The window layout of the main frame: the main window's place, the tracked views and the
// display colours, kept in the settings and in layout files, loaded back, restored to the
// default, and compared with the state of the last load or save.
class WindowLayouts {
public:
    WindowLayouts(QMainWindow& frame, TrackedViews& views, CDisplayColors& colours);

    // The main window's place from the settings, as the frame opens.
    void restoreFramePlacement();
    // The current state becomes the one a change is told against.
    void takeSnapshot();
    bool isModified() const;

    // Into the settings and, with toFile, a layout file the user names; refused when cancelled,
    // failed when the file could not be written (the settings are written all the same).
    OperationResult save(bool toFile);
    // A layout file back; false (with a message) when it cannot be read.
    bool loadFile(const QString& path);
    // "Carica layout": offers to save a changed layout first, then asks for the file to load.
    void loadCommand();
    // The default layout: the frame maximized, the advanced toolbar, the configuration and
    // instrument views at their places, the others closed at their default places.
    void restoreDefault(const std::function<void()>& showAdvancedToolbar);

private:
    struct FramePlacement {
        QRect normal;
        bool maximized = false;
        friend bool operator==(const FramePlacement&, const FramePlacement&) = default;
    };

    FramePlacement currentFramePlacement() const;
    void applyFramePlacement(const FramePlacement& placement);
    void applyLine(const QString& line);

    QMainWindow& frame_;
    TrackedViews& views_;
    CDisplayColors& colours_;
    FramePlacement saved_;
};
