#pragma once

// The update hints the document sends to its views.
namespace UpdateHint {
inline constexpr int Link = 1;           // link state, status or identification changed
inline constexpr int LiveValues = 2;     // new live values; the object is the live data
inline constexpr int Configuration = 3;  // configuration, labels or units changed
inline constexpr int Clock = 4;          // instrument clock or live time base changed
inline constexpr int Sessions = 5;       // sessions were added to the recording lists
inline constexpr int NumberFormat = 7;   // number format or colours changed
inline constexpr int LiveRestarted = 8;  // live data restarted
} // namespace UpdateHint

// A view attached to the document, told of every change by an update hint.
class DocumentView {
public:
    virtual ~DocumentView() = default;

    // sender is the view that caused the change (it is not told), or null.
    virtual void OnUpdate(DocumentView* sender, int hint, const void* object) = 0;
};
