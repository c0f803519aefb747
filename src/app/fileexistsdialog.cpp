#include "fileexistsdialog.h"

#include "common/messages.h"
#include "common/stringids.h"
#include "common/stringtable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FileExistsDialog::FileExistsDialog(const QString& path, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(messageBoxTitle());
    QString text = loadString(StringId::fileExists);
    const qsizetype slot = text.indexOf(QStringLiteral("%s"));
    if (slot >= 0)
        text.replace(slot, 2, path);

    auto* label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("text"));
    label->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    const auto addButton = [this, buttons](int id, int result) {
        auto* button = new QPushButton(loadString(id), this);
        button->setObjectName(QString::number(id));
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        buttons->addWidget(button);
        return button;
    };
    addButton(FileExistsOverwrite, FileExistsOverwrite);
    addButton(FileExistsChooseOther, FileExistsChooseOther)->setDefault(true);
    addButton(StringId::cancelFileChoice, FileExistsCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(buttons);
}

FileExistsAnswer FileExistsDialog::answer() const
{
    switch (result()) {
    case FileExistsOverwrite: return FileExistsOverwrite;
    case FileExistsChooseOther: return FileExistsChooseOther;
    default: return FileExistsCancel;
    }
}

FileExistsAnswer FileExistsDialog::ask(const QString& path, QWidget* parent)
{
    FileExistsDialog dialog(path, parent);
    dialog.exec();
    return dialog.answer();
}
