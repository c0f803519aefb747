/*
 * Builds a small dialog from string-table texts: a version label, a wrapped description and an OK
 * button that accepts it. The constructor gets the label's text from versionText().
 */
#include "caboutdialog.h"

#include "common/messages.h"
#include "common/stringids.h"
#include "common/stringtable.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CAbout::CAbout(int distributionFlag, const QString& viewerVersionText, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(messageBoxTitle());
    auto* layout = new QVBoxLayout(this);
    auto* version = new QLabel(versionText(distributionFlag, viewerVersionText), this);
    version->setObjectName(QStringLiteral("versionText"));
    layout->addWidget(version);
    auto* description = new QLabel(loadString(StringId::aboutDescription), this);
    description->setWordWrap(true);
    layout->addWidget(description);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(loadString(StringId::ok), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

// Flag 0 adds the viewer's line, as in "App Version 1.0" above "Viewer Version 2.1". With another
// value the first line's newline is left at the end, and trimmed() removes it.
QString CAbout::versionText(int distributionFlag, const QString& viewerVersionText)
{
    const QString version = loadString(StringId::versionLabel);
    QString text = messageBoxTitle() + u' ' + version + u' ' + loadString(StringId::ownVersion) + u'\n';
    if (distributionFlag == 0)
        text += loadString(StringId::viewerName) + u' ' + version + u' ' + viewerVersionText;
    return text.trimmed();
}
