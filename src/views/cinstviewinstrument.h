#pragma once

#include "cinstmdiview.h"

#include "measurement/structrecordindextype.h"

#include <QList>
#include <QTreeWidget>

class InstrumentContents;

// The instrument's map: the instrument at the root, below it the live data, the status lines,
// the configuration and the recordings kept in the instrument. Selecting an entry opens its
// window; opening the recordings downloads the instrument's memory anew. The tree is built when
// the link is announced and cut back to the root when it goes.
class CInstViewInstrument : public QTreeWidget, public CInstMDIView {
    Q_OBJECT

public:
    CInstViewInstrument(InstrumentContents& document, QWidget* parent = nullptr);

    // The whole tree as a picture of its visible lines, page after page (on a printer).
    void print(QPainter& painter, const QRect& page) override;

    QTreeWidgetItem* rootItem() const { return root_; }
    QTreeWidgetItem* recordingsNode() const { return recordingsNode_; }
    QTreeWidgetItem* statusNode() const { return statusNode_; }
    QTreeWidgetItem* trendItem() const { return trendItem_; }
    QTreeWidgetItem* configurationNode() const { return configurationNode_; }
    // How many times the tree was redrawn after a change (a refresh changing nothing is not).
    int repaintCount() const { return repaints_; }

private:
    void linkStateChanged();
    void recordingListChanged();
    void liveDataRestarted();
    void resetTree();
    void buildTree();
    bool refreshStatusLines();
    bool updateRootText();
    void requestRecordings();
    void fillRecordings();
    void setRecordingItemCount(int count);
    void itemExpansionChanged();
    void select(QTreeWidgetItem* item);
    void doubleClicked(QTreeWidgetItem* item);
    QTreeWidgetItem* addItem(QTreeWidgetItem* parent, const QString& text, int image);
    void repaint();
    int visibleLineCount() const;

    InstrumentContents& document_;
    QTreeWidgetItem* root_ = nullptr;
    QTreeWidgetItem* recordingsNode_ = nullptr;
    QTreeWidgetItem* liveNode_ = nullptr;
    QTreeWidgetItem* trendItem_ = nullptr;
    QTreeWidgetItem* statusNode_ = nullptr;
    QTreeWidgetItem* configurationNode_ = nullptr;
    QList<QTreeWidgetItem*> recordingItems_;
    QList<structRecordIndexType> entryCopies_;
    QList<QTreeWidgetItem*> statusItems_;
    QString placeholder_;
    bool connected_ = false;
    bool statusExpanded_ = false;
    bool recordingsExpanded_ = false;
    bool refreshing_ = false;
    bool deleting_ = false;
    int repaints_ = 0;
};
