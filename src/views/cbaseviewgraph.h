#pragma once

#include "cinstmdiview.h"

#include <QWidget>

#include <memory>

class CBaseInstGraph;
class ChannelListBox;
class FlowLayout;
class GraphAreaWidget;
class GraphDisplay;
class GraphTableModel;
class QAbstractButton;
class QCheckBox;
class QPushButton;
class QStackedWidget;
class QTableView;

// What every graph view shares: the row of buttons at the top, the optional channel list, the
// graph area or its table ("Visualizza come Lista"), the value-zoom buttons, printing and the
// export of its picture. The derived view owns the graph and fills the table.
class CBaseViewGraph : public QWidget, public CInstMDIView {
    Q_OBJECT

public:
    struct Parts {
        bool channelList = false;
        bool zoomButtons = false;
    };

    CBaseViewGraph(GraphDisplay& display, Parts parts, QWidget* parent = nullptr);
    ~CBaseViewGraph() override;

    bool inListMode() const { return listMode_; }
    void setListMode(bool on);
    CBaseInstGraph* graph() const { return graph_.get(); }
    GraphAreaWidget* graphArea() const { return graphArea_; }
    QTableView* table() const { return table_; }
    ChannelListBox* channelList() const { return channelList_; }

    void zoomValues(int steps);
    void scrollValues(int steps);
    void resetValueZoom();

    // The channel list on top, then the graph below it, or in table mode the table's rows, on further
    // pages of a printer or a document as long as rows are left.
    void print(QPainter& painter, const QRect& page) override;
    // The view's picture (the printed form at the given size in pixels) as PNG, SVG or PDF, by the
    // file's suffix; false when the file cannot be written or the suffix is none of these.
    bool exportPicture(const QString& path, QSize size = {1200, 800});
    bool exportsPicture() const override { return true; }
    // Asks for a file and exports into it, telling the user when that fails.
    void exportPictureCommand() override;
    // A frozen view needs nothing of the reader; a running one what its kind states.
    ViewNeeds activeNeeds() const final { return isFrozen() ? ViewNeeds{} : needs(); }

protected:
    // A view that never follows a measurement stands stopped, and so frozen.
    virtual bool isFrozen() const { return true; }
    virtual ViewNeeds needs() const { return {}; }
    void setGraph(std::unique_ptr<CBaseInstGraph> graph);
    // Into the row of buttons, before the one at `position` (after them all for -1).
    void addTopWidget(QWidget* widget, int position = -1);
    QCheckBox* listModeBox() const { return listModeBox_; }
    // The graph's channels become the selected entries of the channel list.
    void applySelection();
    void invalidateGraph();
    // Shows a state the view has already taken, without the button announcing it once more.
    static void showChecked(QAbstractButton& button, bool on);
    // Closes the view's window (the view itself when it has none), once however often asked.
    void closeFrame();

    // The table: its size, headers and cells, asked while it is shown.
    virtual int tableRows() const = 0;
    virtual int tableColumns() const = 0;
    virtual QString tableHeader(int column) const = 0;
    virtual QString tableCell(int row, int column) const = 0;
    // A column may stand in the table without showing (a channel not selected).
    virtual bool tableColumnShown(int) const { return true; }
    // The columns changed: rebuilt, and widths fitted to header and contents.
    void rebuildTable();
    // Rows were appended.
    void renewTableRows();
    // Table mode was switched; the view shows or hides its own boxes.
    virtual void listModeChanged() {}

private:
    // The table's rows from `first` on, and on as many further pages as they need.
    void printTable(QPainter& painter, const QRect& first, const QRect& page) const;

    GraphDisplay& display_;
    std::unique_ptr<CBaseInstGraph> graph_;
    FlowLayout* topRow_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QCheckBox* listModeBox_ = nullptr;
    ChannelListBox* channelList_ = nullptr;
    QStackedWidget* body_ = nullptr;
    GraphAreaWidget* graphArea_ = nullptr;
    QTableView* table_ = nullptr;
    GraphTableModel* model_ = nullptr;
    QWidget* zoomColumn_ = nullptr;
    QPushButton* automaticButton_ = nullptr;
    bool listMode_ = false;
    bool closing_ = false;
};
