#pragma once

#include <QList>
#include <QListWidget>
#include <QStringList>

class CBaseInstDoc;
class CInstDoc;

// The status page: the document's status lines, each with the picture of its style (the alarm
// stands out), tabs shown as blanks and long lines broken at word boundaries. Rebuilt whenever
// the document's link state or status lines change, and only when something shown changed.
class CInstViewStatus : public QListWidget {
    Q_OBJECT

public:
    CInstViewStatus(CInstDoc& document, QWidget* parent = nullptr);

    // The lines as shown, one per line.
    QString statusText() const;
    // How many times the lines were rebuilt (a refresh that changes nothing does not rebuild).
    int rebuildCount() const { return rebuilds_; }

private:
    void refresh();

    CBaseInstDoc& document_;
    QStringList lines_;
    QList<quint32> styles_;
    int rebuilds_ = 0;
};
