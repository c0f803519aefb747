#pragma once

#include "views/cinstmdiview.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>

class CInstConfig;
class CListsOfRecordedData;
class QPushButton;
class QTableView;
class RecordingListControl;
class RecordingListModel;
struct structRecordIndexType;

// The recording list "Registrazioni": one row per recording of the tester's memory (the
// document's lists), or of a memory image opened from a file (lists of the view's own, the
// commands that act on the tester hidden). Columns sort on a click of their header. Rows are
// opened in recorded-data windows, stored into the session database, a spreadsheet or a
// comma-separated file, reloaded from the tester or erased there; a reload keeps the rows
// selected whose texts did not change. Printed, every row goes onto as many pages as it takes,
// the columns in groups as wide as a page, each group's pages after the other's.
class CViewListsOfRecordedData : public QWidget, public CInstMDIView {
    Q_OBJECT

public:
    enum class Button { View, SelectAll, EraseAll, Report, Spreadsheet, Reload };
    static constexpr int buttonCount = 6;

    explicit CViewListsOfRecordedData(RecordingListControl& document, QWidget* parent = nullptr);
    ~CViewListsOfRecordedData() override;

    // Shows the memory image at path in lists of the view's own; false (and the user told)
    // when the file is too short or holds no recording, the rows then stay as they were.
    bool showArchive(const QString& path);
    bool fileMode() const { return fileLists_ != nullptr; }
    QString archivePath() const { return archivePath_; }
    // The configuration the shown recordings are read and labelled with: the document's, or in
    // file mode one of the view's own that follows the document's display units.
    const CInstConfig& listConfiguration() const;

    QTableView* table() const { return table_; }
    QPushButton* button(Button which) const { return buttons_[size_t(which)]; }

    // Opens every selected recording in its window (refused while a result is pending).
    void viewSelected();
    void selectAll();
    // Erases the tester's memory (after its question), then reloads.
    void eraseAll();
    // Downloads the tester's memory again (bound mode only).
    void reload();
    // The selected recordings into one destination: 3 the session database, 1 a spreadsheet or
    // a comma-separated file.
    void exportSelected(int mode);

    bool allowsSaving() const override { return hasRows(); }
    void saveAs() override;
    bool allowsReport() const override { return hasRows(); }
    void createReport() override { exportSelected(reportMode); }
    void createSpreadsheet() override { exportSelected(spreadsheetMode); }
    void print(QPainter& painter, const QRect& page) override;

private:
    static constexpr int reportMode = 3;
    static constexpr int spreadsheetMode = 1;

    CListsOfRecordedData& lists() const;
    bool hasRows() const;
    bool refusedWhileMeasuring() const;
    QList<const structRecordIndexType*> selectedEntries() const;
    void setModel();
    void followDisplayUnits();
    void rememberSelection();
    void restoreSelection();
    QStringList rowTexts(int row) const;

    RecordingListControl& document_;
    // Declared before the lists: the file's sessions are read with it and must go first.
    std::unique_ptr<CInstConfig> fileConfiguration_;
    std::unique_ptr<CListsOfRecordedData> fileLists_;
    std::unique_ptr<RecordingListModel> model_;
    QTableView* table_ = nullptr;
    std::array<QPushButton*, buttonCount> buttons_{};
    QList<QStringList> rememberedRows_; // the texts of the rows selected before a refill
    bool hadRows_ = false;
    bool refilling_ = false; // from the start of a refill until rows are back
    QString archivePath_;
};
