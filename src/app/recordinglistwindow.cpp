#include "recordinglistwindow.h"

#include "common/messages.h"
#include "common/stringids.h"
#include "common/stringtable.h"
#include "document/cinstdoc.h"
#include "storage/storefiles.h"

#include <QFile>
#include <QFileInfo>
#include <QHeaderView>

RecordingListWindow::RecordingListWindow(CInstDoc& document, QWidget* parent)
    : QTableWidget(parent), document_(document)
{
    setWindowTitle(loadString(StringId::recordingListTitle));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    verticalHeader()->hide();
    fileLists_.setConfiguration(&document_.Configuration());
    DocumentNotifications& notifications = document_.Notifications();
    connect(&notifications, &DocumentNotifications::recordingListChanged, this, &RecordingListWindow::fill);
    connect(&notifications, &DocumentNotifications::configurationChanged, this, &RecordingListWindow::fill);
    fill();
}

bool RecordingListWindow::showArchive(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessage(StoreFiles::fillText(StringId::cannotRead, {path}), MessageFlags::IconError);
        return false;
    }
    fileLists_.clearEntries();
    if (CArchiveStorage::readMemoryImage(file, path, fileLists_, document_.Configuration()) < 0) {
        ShowMessage(StoreFiles::fillText(StringId::unusableFile, {path}), MessageFlags::IconError);
        return false;
    }
    archivePath_ = path;
    setWindowTitle(loadString(StringId::recordingListTitle) + QStringLiteral(" - ") + QFileInfo(path).fileName());
    fill();
    return true;
}

const CListsOfRecordedData& RecordingListWindow::shownLists() const
{
    return archivePath_.isEmpty() ? document_.Lists() : fileLists_;
}

void RecordingListWindow::fill()
{
    const CListsOfRecordedData& lists = shownLists();
    clear();
    setColumnCount(lists.columnCount());
    setRowCount(lists.entryCount());
    QStringList headers;
    for (int column = 0; column < lists.columnCount(); ++column)
        headers.append(lists.columnHeader(column));
    setHorizontalHeaderLabels(headers);
    for (int row = 0; row < lists.entryCount(); ++row)
        for (int column = 0; column < lists.columnCount(); ++column)
            setItem(row, column, new QTableWidgetItem(lists.cellText(*lists.entryAt(row), column)));
    resizeColumnsToContents();
}
