#pragma once

#include "common/updatehints.h"

// A view attached to the document, told of every change by an update hint.
class DocumentView {
public:
    virtual ~DocumentView() = default;

    // sender is the view that caused the change (it is not told), or null.
    virtual void OnUpdate(DocumentView* sender, int hint, const void* object) = 0;
};
