#pragma once

#include "cbaseviewgraph.h"

#include <memory>
#include <vector>

class CSavedDownloadData;
class QCheckBox;
class QLabel;
class QLineEdit;
class RecordedSessionSource;
class SampleSeries;
class SessionSeries;

// One downloaded session ("Dati registrati"): a single record or a coupling set as a table of
// parameters, a frequency sweep (on a logarithmic axis by default) or a distance profile as a
// curve or a table with a column per record, a soil-potential profile also as its step voltages.
// From here the session is stored, its missing distances typed in and gathered into a profile.
// The session belongs to the recording lists and outlives the view.
class CInstViewRecordedData : public CBaseViewGraph {
    Q_OBJECT

public:
    CInstViewRecordedData(RecordedSessionSource& document, CSavedDownloadData& session, QWidget* parent = nullptr);
    ~CInstViewRecordedData() override;

    CSavedDownloadData& session() const { return session_; }
    bool logarithmicX() const { return logX_; }
    void setLogarithmicX(bool on);
    bool showsStepVoltage() const { return stepVoltage_; }
    void setStepVoltage(bool on);
    // The typed distances, in display units, as the edits hand them over when they lose focus.
    void typeDistanceD(const QString& text);
    void typeDistanceA(const QString& text);
    QString distanceDText() const;
    QString distanceAText() const;
    bool mayAddToDistanceTable() const;
    void addToDistanceTable();

    bool allowsSaving() const override;
    void saveAs() override;
    bool allowsReport() const override { return !storeBusy_; }
    void createReport() override { storeSession(reportMode); }
    void createSpreadsheet() override { storeSession(spreadsheetMode); }
    void onActiveViewKey() override;

    // The boxes and buttons a session kind shows.
    QCheckBox* listModeCheckBox() const { return listModeBox(); }
    QCheckBox* logarithmicBox() const { return logBox_; }
    QCheckBox* stepVoltageBox() const { return stepBox_; }
    QWidget* distanceDRow() const { return dRow_; }
    QWidget* distanceARow() const { return aRow_; }

protected:
    int tableRows() const override;
    int tableColumns() const override;
    QString tableHeader(int column) const override;
    QString tableCell(int row, int column) const override;
    void listModeChanged() override;

private:
    static constexpr int reportMode = 3;
    static constexpr int spreadsheetMode = 1;

    struct RowUse {
        int group = 0;
        int n = 0;
    };

    void createGraph();
    void retitle();
    void rebuildRowTable();
    void updateDistanceEntries();
    void storeSession(int mode);
    void showParameters();
    // The session's report as PDF, into a file the user chooses.
    void writePdfReport();
    QString stepVoltageCell(int row, int column) const;
    QString parameterCell(int row, int column) const;
    int recordColumns() const;
    // Parses an edit's text as the edits do: a lone decimal point becomes "0.", nothing usable 0.
    double parseDistance(QLineEdit& edit) const;
    void showDistance(QLineEdit& edit, double value) const;

    RecordedSessionSource& document_;
    CSavedDownloadData& session_;
    std::unique_ptr<SessionSeries> series_;
    std::unique_ptr<SampleSeries> stepVoltages_;
    std::vector<RowUse> rowTable_; // group 0: an empty row
    QCheckBox* logBox_ = nullptr;
    QCheckBox* stepBox_ = nullptr;
    QWidget* dRow_ = nullptr;
    QWidget* aRow_ = nullptr;
    QLineEdit* dEdit_ = nullptr;
    QLineEdit* aEdit_ = nullptr;
    QLabel* dUnit_ = nullptr;
    QLabel* aUnit_ = nullptr;
    QWidget* addButton_ = nullptr;
    double distanceD_ = 0;
    double distanceA_ = 0;
    bool logX_ = true;
    bool stepVoltage_ = false;
    bool storeBusy_ = false;
    bool editing_ = false;
};
