#pragma once

// The four needs of the active view, passed on to the reader every tick.
struct ViewNeeds {
    bool a = false;
    bool b = false;
    bool c = false;
    bool d = false;

    friend bool operator==(const ViewNeeds&, const ViewNeeds&) = default;
};

// What the document needs from the main frame.
class DocumentFrame {
public:
    virtual ~DocumentFrame() = default;

    // Set once the frame has decided to close: ticks still service the link, views are not refreshed.
    virtual bool IsClosing() const = 0;

    // The needs of the active view when it is a graph view that is not frozen; all false otherwise.
    virtual ViewNeeds ActiveViewNeeds() const = 0;
};
