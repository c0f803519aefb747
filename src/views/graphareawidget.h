#pragma once

#include <QWidget>

class CBaseInstGraph;

// The graph area of a graph view: the graph painted off screen over the button face, at the
// area's size, and copied in one go, so a repaint never flickers.
class GraphAreaWidget : public QWidget {
    Q_OBJECT

public:
    explicit GraphAreaWidget(QWidget* parent = nullptr);

    // The graph drawn; null shows the bare area. The graph must outlive its use here.
    void setGraph(CBaseInstGraph* graph);
    CBaseInstGraph* graph() const { return graph_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CBaseInstGraph* graph_ = nullptr;
    bool painting_ = false;
};
