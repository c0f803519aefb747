#pragma once

class CDisplayColors;
class DocumentNotifications;

// What every graph view needs of the document: the colours measurements are drawn with, the
// number format of the axes and the announcements it follows. The document implements it.
class GraphDisplay {
public:
    virtual ~GraphDisplay() = default;

    virtual const CDisplayColors& DisplayColors() const = 0;
    virtual int GetNumberFormat() const = 0;
    virtual DocumentNotifications& Notifications() = 0;
};
