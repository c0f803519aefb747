#pragma once

#include "measurement/clistsofrecordeddata.h"

#include <QTableWidget>

class CInstDoc;

// A plain window over a list of recordings: the document's own lists, or the recordings of a
// session archive opened from a file, one row each with the list's columns.
class RecordingListWindow : public QTableWidget {
    Q_OBJECT

public:
    explicit RecordingListWindow(CInstDoc& document, QWidget* parent = nullptr);

    // The recordings of the archive at path; false (with a message) when it cannot be read.
    bool showArchive(const QString& path);
    QString archivePath() const { return archivePath_; }

private:
    const CListsOfRecordedData& shownLists() const;
    void fill();

    CInstDoc& document_;
    CListsOfRecordedData fileLists_;
    QString archivePath_;
};
