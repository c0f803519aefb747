#pragma once

#include "document/documentview.h"

#include <QPlainTextEdit>

class CBaseInstDoc;

// A plain window over the document's status lines, rebuilt whenever the document tells its
// views that the link, status or identification changed.
class StatusLinesView : public QPlainTextEdit, public DocumentView {
    Q_OBJECT

public:
    StatusLinesView(CBaseInstDoc& document, QWidget* parent = nullptr);
    ~StatusLinesView() override;

    void OnUpdate(DocumentView* sender, int hint, const void* object) override;

private:
    CBaseInstDoc& document_;
};
