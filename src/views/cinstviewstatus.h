#pragma once

#include <QListWidget>

class CBaseInstDoc;
class StatusLinesModel;

// The status page: the document's status lines, each with the picture of its style (the alarm
// stands out), tabs shown as blanks and long lines broken at word boundaries. It follows the
// status lines model, which tells it only of the lines that changed.
class CInstViewStatus : public QListWidget {
    Q_OBJECT

public:
    CInstViewStatus(CBaseInstDoc& document, QWidget* parent = nullptr);

    // The lines as shown, one per line.
    QString statusText() const;
    // How many times shown lines changed (a refresh that changes nothing changes none).
    int rebuildCount() const { return rebuilds_; }

private:
    void rebuild();
    void insertLines(int first, int last);
    void removeLines(int first, int last);
    void updateLines(int first, int last);
    void showLine(QListWidgetItem* line, int row) const;

    StatusLinesModel* lines_;
    int rebuilds_ = 0;
};
