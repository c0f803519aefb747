#include "statuslinesview.h"

#include "common/stringids.h"
#include "common/stringtable.h"
#include "document/cbaseinstdoc.h"

StatusLinesView::StatusLinesView(CBaseInstDoc& document, QWidget* parent) : QPlainTextEdit(parent), document_(document)
{
    setReadOnly(true);
    setWindowTitle(loadString(StringId::statusTitle));
    document_.AddView(this);
    setPlainText(document_.GetStatusLines().join(u'\n'));
}

StatusLinesView::~StatusLinesView()
{
    document_.RemoveView(this);
}

void StatusLinesView::OnUpdate(DocumentView*, int hint, const void*)
{
    if (hint == UpdateHint::Link)
        setPlainText(document_.GetStatusLines().join(u'\n'));
}
